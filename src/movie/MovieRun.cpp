#include "movie/MovieRun.h"

#include "bitmap/cDIB.h"
#include "dialogs/cFileDlg.h"

MovieRun::MovieRun() = default;
MovieRun::~MovieRun() = default;
