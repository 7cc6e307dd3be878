// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/ComparableLevels.h"

#include "movie/FrameBrightness.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int Channels = BrightnessProfile::Channels;
// Values just below a clipped highlight are partly its own (JPEG ringing, and the block means of a
// small decode that straddle its edge), so the share stops short of the clipped values by a
// little, and by more where more is clipped.
constexpr double FixedMargin = 0.01;
constexpr double MarginPerClippedShare = 0.25;
// Below this mean the values of a share are mostly rounding.
constexpr double DarkestMean = 2.0;

// The mean of the darkest `share` of a channel's values.
double MeanOfDarkest(const BrightnessProfile& profile, int channel, double share) {
    double wanted = share * profile.Pixels;
    double sum = 0, counted = 0;
    for (int v = 0; v < 256 && wanted > 0; ++v) {
        const double take = std::min(profile.Count(channel, v), wanted);
        sum += take * v;
        counted += take;
        wanted -= take;
    }
    return counted > 0 ? sum / counted : 0;
}

} // namespace

std::vector<std::optional<double>> ComparableLevels(std::span<const BrightnessProfile* const> window,
                                                    size_t centre) {
    std::vector<std::optional<double>> levels(window.size());
    if (centre >= window.size() || window[centre] == nullptr) return levels;

    auto unclipped = [](const BrightnessProfile& p, int c) { return 1.0 - p.ClippedShare(c); };
    std::array<bool, Channels> counts{};
    std::array<double, Channels> share{};
    for (int c = 0; c < Channels; ++c) {
        counts[c] = unclipped(*window[centre], c) >= MinComparableShare;
        share[c] = 1.0;
    }
    // Frames too clipped in a counted channel would shrink the share to nothing: they are left out.
    std::vector<bool> member(window.size(), false);
    for (size_t j = 0; j < window.size(); ++j) {
        if (window[j] == nullptr) continue;
        member[j] = true;
        for (int c = 0; c < Channels; ++c)
            if (counts[c] && unclipped(*window[j], c) < MinComparableShare) member[j] = false;
        if (!member[j]) continue;
        for (int c = 0; c < Channels; ++c)
            if (counts[c]) share[c] = std::min(share[c], unclipped(*window[j], c));
    }
    double totalWeight = 0;
    std::array<double, Channels> weight{};
    for (int c = 0; c < Channels; ++c) {
        if (!counts[c]) continue;
        share[c] -= FixedMargin + MarginPerClippedShare * (1.0 - share[c]);
        if (share[c] < MinComparableShare / 2) continue;
        // A channel all but black in the centre (blue in a sunset) says nothing of its level.
        if (MeanOfDarkest(*window[centre], c, share[c]) < DarkestMean) continue;
        weight[c] = LumaWeights[static_cast<size_t>(c)] * share[c];
        totalWeight += weight[c];
    }
    if (totalWeight <= 0) return levels;

    for (size_t j = 0; j < window.size(); ++j) {
        if (!member[j]) continue;
        double logLevel = 0;
        for (int c = 0; c < Channels; ++c)
            if (weight[c] > 0)
                logLevel +=
                    weight[c] * std::log(std::max(MeanOfDarkest(*window[j], c, share[c]), DarkestMean));
        levels[j] = std::exp(logLevel / totalWeight);
    }
    return levels;
}
