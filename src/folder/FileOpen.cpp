#include "window/fMain.h"

void fMain::cmdFileOpen_Click() {}
