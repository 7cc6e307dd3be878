#include "window/fMain.h"

void fMain::cmdMarkEveryNth_Click() {}
