// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marking/PlaybackOrder.h"
#include "marking/PlaybackSchedule.h"

#include <QElapsedTimer>
#include <QString>
#include <vector>

// One playback in the preview, from its start to its stop.
struct PlaybackRun {
    PlaybackRun(PlaybackOrder order, int framesPerSecond, int ahead)
        : order(std::move(order)), schedule(framesPerSecond, ahead), framesPerSecond(framesPerSecond) {}

    PlaybackOrder order;
    PlaybackSchedule schedule;
    int framesPerSecond;
    QElapsedTimer clock;
    QString statusBefore;      // the status line, given back at the stop
    std::vector<int> expected; // the pictures last asked to be read ahead
    double statusShownAt = -1;
};
