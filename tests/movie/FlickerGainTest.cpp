// SPDX-License-Identifier: GPL-3.0-or-later
// The gains of flicker smoothing on brightness sequences: flicker goes, slow changes stay.
#include "movie/FlickerGain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

using Levels = std::vector<std::optional<double>>;

// Gives every position a level, so the result has no gaps.
Levels Sequence(int count, const std::function<double(int)>& level) {
    Levels levels;
    for (int i = 0; i < count; ++i)
        levels.push_back(level(i));
    return levels;
}

// Each frame's level once its gain is applied; a gap stays a gap.
Levels Smoothed(const Levels& levels) {
    // All gains are worked out from the untouched levels before any is applied, so a smoothed
    // frame does not influence the next one.
    const std::vector<double> gains = FlickerGains(levels);
    Levels out = levels;
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i]) *out[i] *= gains[i];
    return out;
}

// The largest jump between adjacent frames as a share of their mean: 126 beside 114 gives 12 / 120
// = 0.1. Every level must be present, as both are dereferenced unchecked; fewer than two levels
// give 0.
double LargestStep(const Levels& levels) {
    double largest = 0;
    for (size_t i = 1; i < levels.size(); ++i)
        largest =
            std::max(largest, std::abs(*levels[i] - *levels[i - 1]) / ((*levels[i] + *levels[i - 1]) / 2));
    return largest;
}

// The largest relative distance from the trend at the same index, so 84 against 80 counts as 0.05.
// Gaps are skipped, and the trend must not be zero.
double LargestDeviation(const Levels& levels, const std::function<double(int)>& trend) {
    double largest = 0;
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i]) largest = std::max(largest, std::abs(*levels[i] / trend(static_cast<int>(i)) - 1));
    return largest;
}

TEST(FlickerGain, AlternatingFlickerShrinksAtLeastFiveFoldToTheEnds) {
    // A flicker of 0.15 alternates between 138 and 102, a step of 36 / 120 = 0.3, which has to
    // fall below 0.06. The first and last pairs count too, though those frames have neighbours on
    // one side only.
    for (const double flicker : {0.05, 0.15, 0.25}) {
        const Levels levels =
            Sequence(24, [&](int i) { return 120 * (i % 2 == 0 ? 1 + flicker : 1 - flicker); });
        const double before = LargestStep(levels);
        EXPECT_LT(LargestStep(Smoothed(levels)), before / 5) << "flicker of " << flicker;
    }
}

TEST(FlickerGain, SlowChangesComeOutAsTheyWent) {
    struct Case {
        std::string name;
        std::function<double(int)> level;
        double tolerance;
    };
    // A constant level and a constant ratio between frames must come through almost exactly. The
    // ramp's ratio drifts, from 64 / 60 at the start to 176 / 172 at the end, and the wave bends,
    // so those two may be off by up to 2 %.
    const std::vector<Case> cases = {
        {"steady", [](int) { return 140.0; }, 1e-9},
        {"rising in steps of equal value", [](int i) { return 60 + 4.0 * i; }, 0.02},
        {"falling by an equal share (a sunset)", [](int i) { return 200 * std::pow(0.96, i); }, 1e-6},
        {"a slow wave", [](int i) { return 120 + 40 * std::sin(i / 8.0); }, 0.02},
    };
    for (const Case& c : cases) {
        const Levels levels = Sequence(30, c.level);
        EXPECT_LT(LargestDeviation(Smoothed(levels), c.level), c.tolerance) << c.name;
    }
}

TEST(FlickerGain, FlickerOnARampLeavesTheRamp) {
    const auto ramp = [](int i) { return 80 + 3.0 * i; };
    // A fixed pattern of exposure errors of up to 10 %.
    const double errors[] = {0.07, -0.09, 0.03, 0.10, -0.06, -0.02, 0.08, -0.10, 0.05, -0.04, 0.09, -0.08};
    // The twelve errors repeat three times along the ramp; what remains must be under half of the
    // largest error.
    const Levels levels = Sequence(36, [&](int i) { return ramp(i) * (1 + errors[i % 12]); });
    EXPECT_LT(LargestDeviation(Smoothed(levels), ramp), 0.05);
}

TEST(FlickerGain, AShortMovieIsFittedWithAllItsFramesWhicheverWayItRuns) {
    // Fewer frames than a window: each is fitted with every one of them, so a movie made in
    // reverse gives each picture the gain it has forwards.
    const double errors[] = {0.12, -0.10, 0.15, -0.08, 0.10, -0.14, 0.09, -0.12};
    for (int count = 2; count <= 2 * FlickerRadius; ++count) {
        const Levels levels = Sequence(count, [&](int i) { return 100 * (1 + errors[i]); });
        const Levels reversed(levels.rbegin(), levels.rend());
        const std::vector<double> forwards = FlickerGains(levels);
        std::vector<double> backwards = FlickerGains(reversed);
        std::reverse(backwards.begin(), backwards.end());
        for (size_t i = 0; i < forwards.size(); ++i)
            EXPECT_NEAR(forwards[i], backwards[i], 1e-9) << count << " frames, frame " << i;
    }
}

// A value ratio for a change of light in stops.
double Stops(double stops) {
    return std::pow(2.0, stops / 2.2);
}

// Each frame's fit over the window the frame loop hands over.
std::vector<FlickerFit> Fits(const Levels& levels) {
    std::vector<FlickerFit> fits;
    for (size_t i = 0; i < levels.size(); ++i) {
        const FlickerWindow around = FramesAround(levels.size(), i);
        fits.push_back(
            FitFlicker(std::span(levels).subspan(around.First, around.End - around.First), i - around.First));
    }
    return fits;
}

TEST(FlickerGain, AnOutlierIsBroughtToItsNeighboursWhoStayAsTheyAre) {
    // A flash, a misfire, a cloud over the sun, anywhere in the movie, ends included.
    for (const double odd : {Stops(1.5), Stops(-1.0), Stops(-3.3), 4.0}) {
        for (const int at : {0, 1, 6, 11}) {
            Levels levels(12, 150.0);
            levels[static_cast<size_t>(at)] = 150.0 * odd;
            const std::vector<FlickerFit> fits = Fits(levels);
            for (int i = 0; i < 12; ++i) {
                const FlickerFit& fit = fits[static_cast<size_t>(i)];
                EXPECT_NEAR(*levels[static_cast<size_t>(i)] * fit.Gain, 150.0, 0.5)
                    << "level x" << odd << " at " << at << ", frame " << i;
                EXPECT_EQ(fit.Outlier, i == at) << "level x" << odd << " at " << at << ", frame " << i;
            }
        }
    }
}

TEST(FlickerGain, OutliersAmongFlickerAreOutliersAndTheFlickerIsNot) {
    // Exposure flicker of 10 to 20 % of the light either way, and one flash of 1.5 stops.
    const double flicker[] = {0.12,  -0.18, 0.2,  0.1,  -0.15, -0.2, 0.17, -0.11, 0.14,  -0.19, 0.1,   0.2,
                              -0.13, -0.16, 0.18, 0.11, -0.2,  0.15, -0.1, 0.19,  -0.14, 0.13,  -0.17, 0.16};
    Levels levels = Sequence(24, [&](int i) { return 100 * Stops(std::log2(1 + flicker[i])); });
    levels[13] = *levels[13] * Stops(1.5);
    const std::vector<FlickerFit> fits = Fits(levels);
    for (size_t i = 0; i < fits.size(); ++i)
        EXPECT_EQ(fits[i].Outlier, i == 13) << "frame " << i;
    EXPECT_NEAR(*levels[13] * fits[13].Gain / 100, 1.0, 0.05);
}

TEST(FlickerGain, AStepThatLastsStaysWhereItWas) {
    // The exposure changed and stayed (lights switched on, a filter taken off), anywhere from the
    // middle of the movie to two frames before its end.
    for (const double step : {1.2, 2.0, 3.5}) {
        for (const int at : {10, 14, 18}) {
            const Levels levels = Sequence(20, [&](int i) { return i < at ? 60.0 : 60.0 * Stops(step); });
            const std::vector<FlickerFit> fits = Fits(levels);
            for (size_t i = 0; i < fits.size(); ++i) {
                EXPECT_NEAR(fits[i].Gain, 1.0, 0.005) << step << " stops at " << at << ", frame " << i;
                EXPECT_FALSE(fits[i].Outlier) << step << " stops at " << at << ", frame " << i;
            }
        }
    }
}

TEST(FlickerGain, AStepOfAThirdOfAStopIsSmoothedAsFlicker) {
    const Levels levels = Sequence(24, [](int i) { return i < 12 ? 100.0 : 100 * Stops(1.0 / 3); });
    const Levels out = Smoothed(levels);
    EXPECT_LT(LargestStep(out), LargestStep(levels) / 3);
    EXPECT_NEAR(*out[0] / *levels[0], 1.0, 1e-9) << "far from it, frames stay";
    EXPECT_NEAR(*out[23] / *levels[23], 1.0, 1e-9);
}

TEST(FlickerGain, TwoOddFramesInARowAreNoStep) {
    Levels levels(16, 120.0);
    levels[7] = 120 * Stops(1.5);
    levels[8] = 120 * Stops(1.4);
    const Levels out = Smoothed(levels);
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_NEAR(*out[i], 120.0, 1.0) << "frame " << i;
}

TEST(FlickerGain, GapsAreNoNeighbours) {
    // Read as dark frames, the gaps would pull every frame down and lift nothing.
    Levels levels(12, 100.0);
    levels[3] = std::nullopt;
    levels[4] = std::nullopt;
    levels[8] = std::nullopt;
    const std::vector<double> gains = FlickerGains(levels);
    for (size_t i = 0; i < gains.size(); ++i)
        EXPECT_NEAR(gains[i], 1.0, 1e-12) << "frame " << i;

    // A flickering frame between gaps is still brought toward the frames beyond them.
    levels[6] = 130.0;
    EXPECT_NEAR(FlickerGains(levels)[6] * 130.0, 100.0, 6.0);
}

// The second argument is the index of the frame to correct within the window. A lone frame, one
// with only gaps around it, a gap itself and an index past the end all give exactly 1, so the
// caller can multiply without a check.
TEST(FlickerGain, NothingToCompareWithLeavesTheFrame) {
    const Levels one = {80.0};
    const Levels alone = {std::nullopt, 80.0, std::nullopt};
    const Levels gapInTheMiddle = {100.0, std::nullopt, 140.0};
    EXPECT_EQ(FlickerGain(one, 0), 1.0);
    EXPECT_EQ(FlickerGain(alone, 1), 1.0);
    EXPECT_EQ(FlickerGain(gapInTheMiddle, 1), 1.0);
    EXPECT_EQ(FlickerGain(gapInTheMiddle, 7), 1.0) << "a centre outside the window";
}

// A level of 0 against 200 has no finite ratio and must still give the upper bound; 250 against 10
// would ask for 0.04 and is held at the lower one.
TEST(FlickerGain, GainsStayWithinBounds) {
    Levels black(9, 200.0);
    black[4] = 0.0;
    Levels white(9, 10.0);
    white[4] = 250.0;
    EXPECT_EQ(FlickerGain(black, 4), MaxFlickerGain);
    EXPECT_EQ(FlickerGain(white, 4), MinFlickerGain);
}

} // namespace
