// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/MovieSession.h"

#include <QStringList>
#include <functional>
#include <ostream>
#include <string>

// The compressor a full-disk test writes its movie with.
struct FullDiskCase {
    const char* handler;
    uint32_t keyFrameEvery; // 0: none chosen
};

void PrintTo(const FullDiskCase& c, std::ostream* os);
AVI_SAVE_OPTIONS OptionsOf(const FullDiskCase& c);
// The position of the frame written `written`-th: a gap now and then, as pictures left out for
// their size leave them.
int32_t FullDiskPosition(int written);

// What a movie written until its disk was full left behind, as the child that wrote it saw it.
struct FilledDisk {
    int written = 0; // frames the library took before it refused one
    int32_t lastResult = 0;
    QStringList releases; // each release's result, in the command's order
    int files = 0;        // files left on the disk
    qlonglong freeBytes = 0;
    qlonglong totalBytes = 0;
    qlonglong movieBytes = 0;
};

// In the child on the small disk, after the session's set-up steps (`result` is the last one's):
// frame(i) at position(i) until the library refuses one, then the releases. The facts go to
// `factsPath` and a copy of the movie at `moviePath` to `keptPath`, both off the small disk, for
// the test to read once the child has gone.
void FillDisk(MovieSession& s, int32_t result, const std::string& moviePath,
              const std::function<TestBitmap(int)>& frame, const std::function<int32_t(int)>& position,
              const std::string& factsPath, const std::string& keptPath);

FilledDisk ReadFilledDisk(const std::string& factsPath);
