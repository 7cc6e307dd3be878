// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "movie/FlickerRecord.h"

#include <QString>

// What flicker smoothing did, in one line: how much the brightness changes from one frame to the
// next on average, in stops of light, as measured and as smoothed, and which frames were outliers:
// "flicker 0.32 stop → 0.04 stop frame to frame; 1 outlier at frame 57".
QString FlickerSummaryText(const FlickerRecord& record);

// The mean change of brightness between successive frames, in stops; only pairs of frames that
// both have a level count. Nothing when no pair has.
struct FrameToFrame {
    std::optional<double> Measured;
    std::optional<double> Target;
};
FrameToFrame FrameToFrameFlicker(const FlickerRecord& record);
