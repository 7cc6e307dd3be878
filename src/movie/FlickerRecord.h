// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>
#include <vector>

// What flicker smoothing did with one frame of a movie.
struct FlickerFrame {
    int Frame = 0; // counted from 1, in the movie's order
    QString Picture;
    // The picture's brightness as measured: its mean luma on the 0..255 scale of its values, clipped
    // highlights included. Nothing for a gap (a frame left empty, a picture that did not decode).
    std::optional<double> Measured;
    // The brightness the gain takes it to: Measured x Gain (a highlight that cannot brighten that
    // far keeps a brightened frame a little below it).
    std::optional<double> Target;
    double Gain = 1.0;
    bool Outlier = false; // far from the line through its neighbours, and brought to it
    bool operator==(const FlickerFrame&) const = default;
};

using FlickerRecord = std::vector<FlickerFrame>;
