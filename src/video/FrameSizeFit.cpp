// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/FrameSizeFit.h"

#include <algorithm>
#include <cmath>

namespace vfw {

namespace {

// The even number nearest to `exact`, at least 2 but not beyond the side it was scaled from.
int32_t EvenSide(double exact, int32_t original) {
    // Rounding the half and doubling it gives an even number: 1012.5 halves to 506.25, rounds to
    // 506 and gives 1012.
    const auto even = static_cast<int32_t>(2 * std::llround(exact / 2));
    // The minimum comes last, so a side of 1 that was raised to 2 goes back to 1.
    return std::min(std::max(even, 2), original);
}

} // namespace

const std::vector<FrameSizeFit>& ScalingFits() {
    static const std::vector<FrameSizeFit> fits = {FrameSizeFit::Fit3840x2160, FrameSizeFit::Fit2560x1440,
                                                   FrameSizeFit::Fit1920x1080, FrameSizeFit::Fit1280x720};
    return fits;
}

FrameSize FitBox(FrameSizeFit fit) {
    switch (fit) {
    case FrameSizeFit::Fit3840x2160:
        return {3840, 2160};
    case FrameSizeFit::Fit2560x1440:
        return {2560, 1440};
    case FrameSizeFit::Fit1920x1080:
        return {1920, 1080};
    case FrameSizeFit::Fit1280x720:
        return {1280, 720};
    default:
        return {};
    }
}

std::optional<FrameSizeFit> FitForBox(FrameSize box) {
    for (FrameSizeFit fit : ScalingFits())
        if (FitBox(fit) == box) return fit;
    return std::nullopt;
}

FrameSize FitFrameSize(FrameSize picture, FrameSizeFit fit) {
    const FrameSize box = FitBox(fit);
    // A width of 0 marks a fit without a box; leaving here also keeps the divisions below from
    // dividing by zero.
    if (box.width == 0 || picture.width <= 0 || picture.height <= 0) return picture;
    if (picture.width <= box.width && picture.height <= box.height) return picture;
    // The smaller ratio makes both sides fit: 4000 x 3000 in 1920 x 1080 has ratios 0.48 and 0.36,
    // and 0.36 gives 1440 x 1080.
    const double scale = std::min(static_cast<double>(box.width) / picture.width,
                                  static_cast<double>(box.height) / picture.height);
    return {EvenSide(picture.width * scale, picture.width), EvenSide(picture.height * scale, picture.height)};
}

} // namespace vfw
