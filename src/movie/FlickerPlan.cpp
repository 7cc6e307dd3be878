// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/FlickerPlan.h"

#include "movie/ComparableLevels.h"

#include <algorithm>

FlickerFit FitFrameFlicker(std::span<const BrightnessProfile* const> frames, size_t centre) {
    if (centre >= frames.size()) return {};
    return FitFlicker(ComparableLevels(frames, centre), centre);
}

std::vector<FlickerFit> PlanFlicker(std::span<const BrightnessProfile* const> frames) {
    constexpr size_t Reach = 2 * FlickerRadius;
    std::vector<FlickerFit> fits;
    fits.reserve(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        const size_t first = i >= Reach ? i - Reach : 0;
        const size_t end = std::min(frames.size(), i + Reach + 1);
        fits.push_back(FitFrameFlicker(frames.subspan(first, end - first), i - first));
    }
    return fits;
}
