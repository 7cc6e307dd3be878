// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Where the movie benchmarks keep what outlives a run: FB_BENCH_DIR, else the user's cache folder
// (~/.cache/flickbrook-bench), never the source tree.
QString MovieBenchCache();

// The tools the camera-like pictures need that are not on PATH (empty when all are there).
QStringList MissingFrameTools();

// How the pictures look. make-frames.sh's default draws fresh noise of strength 10 into every frame
// of a synthetic scene: the hard case, on which no inter-frame compressor gains. A time-lapse as a
// camera takes it has less (noise 3) over a real scene (a photograph as `source`).
struct PictureLook {
    int noise = 10;
    QString source; // empty: the synthetic scene
    bool operator==(const PictureLook&) const = default;
};
// Noise 3 over FB_BENCH_SOURCE, else Debian's mate-backgrounds Dune.jpg where installed.
PictureLook RealisticLook();
// The movie benchmarks' look: FB_BENCH_LOOK=realistic gives RealisticLook, else the default.
PictureLook BenchLook();
QString Describe(const PictureLook& look);

// The folder of `count` camera-like pictures IMG_0001.jpg... of width x height in the cache,
// drawn once by make-frames.sh and reused by every later run; empty when they could not be made
// (what went wrong has been printed).
QString CameraLikeFrames(int width, int height, int count, const PictureLook& look = {});

// Reads every picture once, so that every run after it meets the same warm page cache; returns
// how many bytes the pictures hold.
qint64 WarmUp(const QString& folder);
