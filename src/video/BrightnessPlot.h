// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>
#include <vector>

// What the compression dialog's brightness strip draws, as plain data: one point for each frame
// of the movie to be made, in movie order.
struct BrightnessPoint {
    std::optional<double> measured; // 0..255; nothing while unmeasured, or for a frame without one
    std::optional<double> target;   // the brightness smoothing takes it to, once that is known
    bool outlier = false;
    bool operator==(const BrightnessPoint&) const = default;
};

struct BrightnessPlot {
    std::vector<BrightnessPoint> points;
    int measuredFrames = 0; // of points.size(), measured so far (gaps included)
    bool complete = false;  // every point is measured and has its target; nothing more will come
    QString summary;        // one line for the user, once complete
    bool operator==(const BrightnessPlot&) const = default;
};

// Where the dialog gets its plot: the caller that makes the movie measures the pictures, the dialog
// only draws. Both calls come from the dialog's thread and return at once.
class IBrightnessSource {
public:
    virtual ~IBrightnessSource() = default;
    // The strip is shown: measuring may begin (called again each time it is shown).
    virtual void StartMeasuring() = 0;
    // What is known now.
    virtual BrightnessPlot Plot() = 0;
};
