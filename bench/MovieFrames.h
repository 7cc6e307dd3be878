// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Where the movie benchmarks keep what outlives a run: FB_BENCH_DIR, else the user's cache folder
// (~/.cache/flickbrook-bench), never the source tree.
QString MovieBenchCache();

// The tools the camera-like pictures need that are not on PATH (empty when all are there).
QStringList MissingFrameTools();

// The folder of `count` camera-like pictures IMG_0001.jpg... of width x height in the cache,
// drawn once by make-frames.sh and reused by every later run; empty when they could not be made
// (what went wrong has been printed).
QString CameraLikeFrames(int width, int height, int count);

// Reads every picture once, so that every run after it meets the same warm page cache; returns
// how many bytes the pictures hold.
qint64 WarmUp(const QString& folder);
