// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/FlickerPlan.h"

#include "movie/ComparableLevels.h"

// Measures every frame of the slice on one shared share of pixels, then fits the centre's level; a
// whole sequence is planned by repeating this per frame.
FlickerFit FitFrameFlicker(std::span<const BrightnessProfile* const> frames, size_t centre) {
    if (centre >= frames.size()) return {};
    return FitFlicker(ComparableLevels(frames, centre), centre);
}

std::vector<FlickerFit> PlanFlicker(std::span<const BrightnessProfile* const> frames) {
    std::vector<FlickerFit> fits;
    fits.reserve(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        // Frame 20 of 100 gets frames 12 to 28, itself at index 8.
        const FlickerWindow around = FramesAround(frames.size(), i);
        fits.push_back(
            FitFrameFlicker(frames.subspan(around.First, around.End - around.First), i - around.First));
    }
    return fits;
}
