#include "window/fMain.h"

void fMain::HScroll1_Change() {}
void fMain::HScroll1_Scroll() {}
void fMain::HScroll1_KeyUp(int, int) {}
