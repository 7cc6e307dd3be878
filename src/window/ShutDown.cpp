// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/fMain.h"

#include "movie/mAVIDecs.h"
#include "platform/DirListing.h"

#include <exception>

namespace {
// At a close nobody is left to tell: settings that cannot be written stay as they were.
void ShutDownQuietly(fMain& w) {
    try {
        w.ShutDown();
    } catch (const RuntimeError&) {
    }
}
} // namespace

void fMain::ShutDown() {
    AVIFileExit();
    // A temporary file that cannot be deleted must not cost the user the settings: every step
    // runs, and the first failure is passed on afterwards.
    std::exception_ptr failure;
    try {
        if (OrdinaryFileExists(TempBitmapPath)) Kill(TempBitmapPath);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        SaveInifile();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    if (failure) std::rethrow_exception(failure);
}

void fMain::Form_QueryUnload() {
    // A movie under way ends as Esc ends it, before the shutdown completes its file.
    if (MovieRunning) {
        ClosedDuringMovie = true;
        CancelMovie();
    }
    ShutDownQuietly(*this);
}

void fMain::Form_Unload() { ShutDownQuietly(*this); }
