// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// The movie as FFmpeg's command-line tools see it (run directly, never through a shell).
struct ProbedStream {
    QString codecName;
    QString codecTag;
    QString pixelFormat;
    int width = 0;
    int height = 0;
    QString frameRate;       // r_frame_rate, e.g. "15/1"
    int64_t readFrames = -1; // decoded frames (-count_frames)
};

struct ProbedMovie {
    int streamCount = 0;
    ProbedStream video;
    std::vector<int64_t> framePts; // time of every decoded frame, in positions (stream time base)
};

// Empty string on success, else what went wrong.
QString ProbeMovie(const QString& path, ProbedMovie& movie);

// Every decoded frame as top-row-first BGR24 (width * 3 bytes per row), frames one after the other,
// exactly as decoded (no frames repeated for empty positions), converted to RGB with exact rounding.
QString DecodeBgr24(const QString& path, QByteArray& pixels);

// Runs a program with arguments; exit code 0 and its standard output, or the error text. Unless
// `stderrIsNoise`, anything on standard error counts as a complaint, and so as a failure.
QString RunTool(const QString& program, const QStringList& arguments, QByteArray& output,
                bool stderrIsNoise = false);
