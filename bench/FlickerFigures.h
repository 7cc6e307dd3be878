// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FlickerScenes.h"

#include <array>
#include <cstdint>
#include <vector>

// What one frame looks like, as the flicker table judges it.
struct FrameLook {
    double luma = 0;                  // mean Rec. 601 luma
    std::array<double, 3> channels{}; // mean red, green, blue
    double clipped = 0;               // share of pixels with a channel at 250 or more
};

// `red`, `green`, `blue`: byte offsets of the channels in a 3- or 4-byte pixel of `pixelBytes`.
FrameLook LookOf(const uint8_t* rows, int width, int height, long stride, int pixelBytes, int red, int green,
                 int blue);

// One smoothed sequence against its truth and its pictures.
struct FlickerFigures {
    double flickerBefore = 0; // mean frame-to-frame error of the pictures against the truth, stops
    double flickerAfter = 0;  // the same of the smoothed frames
    double Removed() const { return flickerBefore > 0 ? 1 - flickerAfter / flickerBefore : 0; }
    double rampSize = 0;            // the smoothed ramp's size over the truth's, minus 1
    double rampLag = 0;             // frames the smoothed ramp passes its middle after the truth's
    double flashOff = 0;            // the flash frame's luma over its neighbours', minus 1
    double neighboursMoved = 0;     // the most a neighbour of the flash moved from its picture
    double mostGainOff = 0;         // the most a frame's luma moved from its picture's
    double colourShift = 0;         // the most a channel mean strays from a change of all three alike, levels
    double clippedOverTruth = 0;    // the most a frame's clipped share exceeds the truth's
    double clippedOverPictures = 0; // ... the picture's
};

FlickerFigures Judge(const FlickerScene& scene, const std::vector<FrameLook>& truth,
                     const std::vector<FrameLook>& pictures, const std::vector<FrameLook>& smoothed);
