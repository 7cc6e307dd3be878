// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class cFileDlg;
class LabelMarker;
class MovieWriter;
class WindowMovieHost;

// What one run of the movie command holds; it lives only as long as that run.
struct MovieRun {
    MovieRun();
    ~MovieRun();

    QString outputPath;
    std::unique_ptr<cFileDlg> fileDialog;
    std::unique_ptr<LabelMarker> marker;
    std::unique_ptr<WindowMovieHost> host;
    std::unique_ptr<MovieWriter> writer; // after what it refers to, so that it goes first
    QString stopReason;                  // why a step of the window's own stopped the movie

    // The last video call's result, 0 before the writer's first call.
    int32_t Result() const;
    // Why a failure that shows no message stopped the movie; empty when none did.
    QString StopReason() const;
    QString WorkingOn() const;
};

enum class MovieEnd { Stopped, Cancelled, CommonEnd };
