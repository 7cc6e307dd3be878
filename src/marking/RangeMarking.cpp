#include "window/fMain.h"

void fMain::cmdMarkRange_Click() {}
