// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marking/PlaybackOrder.h"
#include "marking/PlaybackSchedule.h"

#include <QElapsedTimer>
#include <QString>
#include <climits>
#include <vector>

// One playback in the preview, from its start to its stop.
struct PlaybackRun {
    PlaybackRun(PlaybackOrder order, int framesPerSecond, int ahead)
        : order(std::move(order)), schedule(framesPerSecond, ahead), framesPerSecond(framesPerSecond) {}

    // The pictures to read ahead now, in the order the schedule wants them, less those past the
    // order's end. The ones between the picture shown and the lead come after the lead's in that
    // order: a lead that reaches past the end leaves them wanted all the same.
    std::vector<int> Wanted() {
        std::vector<int> wanted;
        for (const int k : schedule.Wanted(INT_MAX))
            if (order.At(k) >= 0) wanted.push_back(k);
        return wanted;
    }

    PlaybackOrder order;
    PlaybackSchedule schedule;
    int framesPerSecond;
    QElapsedTimer clock;
    QString statusBefore;      // the status line, given back at the stop
    std::vector<int> expected; // the pictures last asked to be read ahead
    double statusShownAt = -1;
};
