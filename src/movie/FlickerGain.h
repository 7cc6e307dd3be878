// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// The gain that takes one frame's brightness to the level its neighbours suggest, so that short
// flicker goes while slow changes (a sunset, nightfall) stay.
//
// A level is a frame's brightness on the 0..255 scale of its pixel values, comparable with the
// others around it (see ComparableLevels); a frame without one (skipped, undecodable,
// unmeasurable) is a gap and is nobody's neighbour. The window is the nine frames around the frame
// being smoothed, or at the movie's start and end the nine nearest it. The frame is taken to a
// straight line fitted, in the logarithm of the levels, through the window, nearer frames weighing
// more: a steady ramp lies on that line anywhere in the movie, and keeps its pace.
//
// Two rules keep the line to the frames that belong to it:
// - An outlier is a frame more than OutlierDistance from the line through the others (a flash, a
//   shutter that misfired, a cloud over the sun for one frame). It has no weight in any line, and
//   is itself brought to the line through its neighbours.
// - A step is a change of level that lasts: at least two frames beyond it, agreeing with each
//   other, each more than twice OutlierDistance from the line through the frames on the smoothed
//   frame's side, all on the same side of it. The frame is then fitted with the frames on its own
//   side only, so the step stays where it was instead of being spread over the window. Smaller
//   changes, like an exposure that steps by a third of a stop, are smoothed as flicker.
//
// OutlierDistance is three times the spread of the level's frame-to-frame changes over the frames
// at hand (their mean distance from the middle change, the two largest left out, so that an odd
// frame or a step does not widen it), and never less than half a stop of light.

// Frames on either side of the one being smoothed: nine frames in all.
inline constexpr int FlickerRadius = 4;

// A frame is never made darker or brighter than this.
inline constexpr double MinFlickerGain = 0.25;
inline constexpr double MaxFlickerGain = 4.0;

// The least OutlierDistance, in stops of light.
inline constexpr double MinOutlierStops = 0.5;

// Frames [First, End) of a sequence.
struct FlickerWindow {
    size_t First = 0;
    size_t End = 0;
};
// The nine frames (or fewer, when there are fewer) that `centre` of `count` frames is fitted with.
FlickerWindow WindowAround(size_t count, size_t centre);

// A frame is fitted with the frames as far as this either side of it: at the movie's start and end
// its window reaches that far to one side, and the spread of the flicker is judged over them all.
inline constexpr size_t FlickerReach = 2 * FlickerRadius;

// The frames of `count` that `frame` is fitted with, its own window and all: those FlickerReach or
// nearer either side of it.
FlickerWindow FramesAround(size_t count, size_t frame);

struct FlickerFit {
    double Gain = 1.0;
    bool Outlier = false; // the frame was far from the line through its neighbours
};

// The fit of `levels[centre]`; `levels` holds the frames around it in movie order, as far as
// FlickerReach either side (see FramesAround): those outside its window count only for the spread
// of the flicker. Gain 1 when the centre is a gap or has no neighbour.
FlickerFit FitFlicker(std::span<const std::optional<double>> levels, size_t centre);
inline double FlickerGain(std::span<const std::optional<double>> levels, size_t centre) {
    return FitFlicker(levels, centre).Gain;
}

// The gain of every frame of a whole sequence of levels that are comparable throughout, each
// fitted as the frame loop fits it.
std::vector<double> FlickerGains(std::span<const std::optional<double>> levels);
