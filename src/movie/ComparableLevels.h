// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

struct BrightnessProfile;

// The brightness levels of a window of frames, measured so that they can be compared: in each
// colour channel, every frame is measured on the same share of its pixels, the darkest ones, with
// the share chosen small enough that no frame of the window has a clipped value in it. A change
// of exposure scales those values exactly, so the levels follow the exposure and not what clips:
// a brighter frame does not lose its sky from the measure while a darker one keeps it.
//
// The level of a frame is the mean of those values, channels taken together by their luma weights,
// in the 0..255 scale of the values. It is comparable within the window only: another window may
// measure on another share.
//
// `window` holds the frames in movie order, null for a gap. The centre decides which channels
// count: those it has enough unclipped values in that are not all but black. A frame with too few
// unclipped values in one of them has no level, nor has a gap; the centre has none when no
// channel counts.
std::vector<std::optional<double>> ComparableLevels(std::span<const BrightnessProfile* const> window,
                                                    size_t centre);

// A channel counts when at least this share of the centre's pixels is unclipped in it.
inline constexpr double MinComparableShare = 0.1;
