// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/CompressionChoice.h"

#include <optional>
#include <vector>

namespace vfw {

struct FrameSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const FrameSize&) const = default;
};

// Every fit that scales, largest box first.
const std::vector<FrameSizeFit>& ScalingFits();
// The box a fit scales into; 0 x 0 for SameAsPictures (and unknown values).
FrameSize FitBox(FrameSizeFit fit);
// The fit whose box that is, if any (for storing a fit as its box).
std::optional<FrameSizeFit> FitForBox(FrameSize box);
// The frame size of a movie of `picture`-sized pictures: the picture's own size when it fits
// within the box already (never enlarged) or for SameAsPictures; else scaled to fit, keeping the
// aspect ratio, each side rounded to an even number (a side of 1 pixel stays 1).
FrameSize FitFrameSize(FrameSize picture, FrameSizeFit fit);

} // namespace vfw
