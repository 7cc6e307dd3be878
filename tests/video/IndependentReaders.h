// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <vector>

// Movies played back by readers that share no code with the library: GStreamer's demuxers with
// decodebin, mpv, and a real browser. Each is run as a program of its own, never through a shell.
// Every call returns an empty string on success, else what went wrong; a reader that is not
// installed says so in ReaderMissing.
struct PlayedMovie {
    int frames = -1;              // frames decoded and handed on to be shown
    int width = 0;
    int height = 0;
    double duration = -1;         // seconds, as the reader reports the movie's length
    std::vector<double> times;    // GStreamer: each decoded frame's time, seconds
};

// True when `program` is on the PATH.
bool ReaderInstalled(const QString& program);
// The message for a test to skip with.
QString ReaderMissing(const QString& program);

// demuxer: "qtdemux" for MP4, "avidemux" for AVI. The path must hold no blanks (gst-launch's
// own syntax takes the pipeline apart at them).
QString PlayWithGStreamer(const QString& path, const QString& demuxer, PlayedMovie& movie);
// Every frame mpv shows, written out as a picture and counted.
QString PlayWithMpv(const QString& path, PlayedMovie& movie);

// A page with a <video> element for the MP4 file, opened in headless chromium: the duration and
// size the element reports once it can play. `bytesArrived`: only the file's first bytes are
// there, as while it is still being fetched; -1 for the whole file. Only frames and times are left
// unset.
QString OpenInBrowser(const QString& path, qint64 bytesArrived, PlayedMovie& movie);
