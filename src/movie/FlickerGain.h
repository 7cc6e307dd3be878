// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// The gain that takes one frame's brightness to the level its neighbours suggest, so that short
// flicker goes while slow changes (a sunset, nightfall) stay.
//
// A level is a frame's brightness on the 0..255 scale of its pixel values; a frame without one
// (skipped, undecodable, unmeasurable) is a gap and is nobody's neighbour. The level a frame is
// taken to is a straight line fitted, in the logarithm of the levels, through the frames of its
// window: a steady ramp lies on that line even where the window is cut off by the movie's start
// or end, which a plain mean would bend. The fit is weighted robustly, so that one odd frame (a
// flash, a shutter that misfired) is lifted to its neighbours instead of dragging them along.

// Frames on either side of the one being smoothed: nine frames in all.
inline constexpr int FlickerRadius = 4;

// A frame is never made darker or brighter than this.
inline constexpr double MinFlickerGain = 0.25;
inline constexpr double MaxFlickerGain = 4.0;

// The gain for `levels[centre]`; `levels` holds the frames around it in movie order, each of
// them counted as a neighbour, so the caller hands over its window. 1 when the centre is a gap or
// has no neighbour.
double FlickerGain(std::span<const std::optional<double>> levels, size_t centre);

// The gain of every frame of a whole sequence, each over the window of FlickerRadius frames
// either side that the sequence holds.
std::vector<double> FlickerGains(std::span<const std::optional<double>> levels);
