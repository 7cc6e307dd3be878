#include "window/fMain.h"

void fMain::cmdWriteAVI_Click() {}
void fMain::Form_KeyUp(int, int) {}
