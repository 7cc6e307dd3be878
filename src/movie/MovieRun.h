#pragma once

#include "movie/mAVIDecs.h"

#include <QString>
#include <memory>

class cDIB;
class cFileDlg;

// What one run of the movie command holds; it lives only as long as that run.
struct MovieRun {
    MovieRun();
    ~MovieRun();

    QString outputPath;
    std::unique_ptr<cFileDlg> fileDialog;
    std::unique_ptr<cDIB> dib;
    PAVISTREAM plain = 0;
    PAVISTREAM compressed = 0;
    int32_t result = 0; // the last video call's result
    bool haveFirstBitmap = false;
    QString workingOn;  // the file the step under way reads or writes
    QString stopReason; // why a failure that shows no message stopped the movie
};

enum class MovieEnd { Stopped, Cancelled, CommonEnd };
