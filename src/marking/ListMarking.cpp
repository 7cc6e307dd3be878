#include "window/fMain.h"

void fMain::lstDIBList_KeyUp(int, int) {}
void fMain::lstDIBList_MouseUp(int, int, int, int) {}
void fMain::cmdMarkAll_Click() {}
void fMain::cmdUnMarkAll_Click() {}
