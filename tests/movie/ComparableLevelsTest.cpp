// SPDX-License-Identifier: GPL-3.0-or-later
// The brightness measure: frames of a window measured alike, so that their levels follow the
// exposure however much of them clips.
#include "movie/ComparableLevels.h"
#include "movie/BrightnessFixtures.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::optional<double>> LevelsOf(const std::vector<std::optional<BrightnessProfile>>& frames,
                                            size_t centre) {
    std::vector<const BrightnessProfile*> window;
    for (const auto& f : frames)
        window.push_back(f ? &*f : nullptr);
    return ComparableLevels(window, centre);
}

std::vector<std::optional<BrightnessProfile>> ExposuresOf(const QImage& scene,
                                                          const std::vector<double>& gains) {
    std::vector<std::optional<BrightnessProfile>> frames;
    for (double g : gains)
        frames.push_back(MeasureBrightness(Exposed(scene, g)));
    return frames;
}

TEST(ComparableLevels, FollowTheExposureWhereBrightAreasClip) {
    const QImage scene = SkyScene();
    const std::vector<double> gains = {0.8, 0.9, 1.0, 1.1, 1.25};
    const auto frames = ExposuresOf(scene, gains);
    // The brighter frames lose ever more of the sky to clipping.
    EXPECT_GT(frames.back()->ClippedShare(1), 0.25);
    EXPECT_LT(frames.front()->ClippedShare(1), 0.01);
    for (size_t centre = 0; centre < gains.size(); ++centre) {
        const auto levels = LevelsOf(frames, centre);
        for (size_t j = 0; j < gains.size(); ++j) {
            ASSERT_TRUE(levels[j]) << j;
            EXPECT_NEAR(*levels[j] / *levels[2], gains[j], 0.01 * gains[j])
                << "frame " << j << ", centre " << centre;
        }
    }
    // What clipping does to a plain mean: the brightest frame reads far less bright than it is.
    EXPECT_LT(frames.back()->MeanLuma() / frames[2]->MeanLuma(), 1.25 * 0.97);
}

TEST(ComparableLevels, AStronglySaturatedSceneIsMeasuredByItsUnclippedChannels) {
    // Red flowers: the red channel clipped over most of the picture, green and blue not.
    QImage scene(120, 80, QImage::Format_RGB888);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            scene.setPixelColor(x, y, QColor(y < 70 ? 255 : 120, 30 + (x + y) % 100, 10 + x % 40));
    const std::vector<double> gains = {1.0, 1.1, 1.2};
    const auto frames = ExposuresOf(scene, gains);
    ASSERT_GT(frames[0]->ClippedShare(0), 0.8);
    const auto levels = LevelsOf(frames, 1);
    for (size_t j = 0; j < gains.size(); ++j) {
        ASSERT_TRUE(levels[j]);
        EXPECT_NEAR(*levels[j] / *levels[1], gains[j] / gains[1], 0.01) << "frame " << j;
    }
}

TEST(ComparableLevels, AFrameAlmostAllClippedHasNoLevelAndLeavesTheOthersAlone) {
    const QImage scene = SkyScene();
    const auto without = ExposuresOf(scene, {0.9, 1.0, 1.1});
    auto with = without;
    with.insert(with.begin() + 1, MeasureBrightness(Exposed(scene, 8.0)));
    ASSERT_GT(with[1]->ClippedShare(2), 1 - MinComparableShare);

    const auto levels = LevelsOf(with, 0);
    const auto expected = LevelsOf(without, 0);
    EXPECT_FALSE(levels[1]);
    EXPECT_EQ(levels[0], expected[0]);
    EXPECT_EQ(levels[2], expected[1]);
    EXPECT_EQ(levels[3], expected[2]);
    EXPECT_FALSE(LevelsOf(with, 1)[1]) << "nor as the centre";
}

TEST(ComparableLevels, AChannelAllButBlackInTheCentreDoesNotCount) {
    // A sunset: no blue to speak of. Were blue counted, its rounding would be the level.
    QImage scene(100, 60, QImage::Format_RGB888);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            scene.setPixelColor(x, y, QColor(90 + x, 40 + y, (x + y) % 3 == 0 ? 1 : 0));
    const std::vector<double> gains = {0.85, 1.0, 1.2};
    const auto levels = LevelsOf(ExposuresOf(scene, gains), 1);
    for (size_t j = 0; j < gains.size(); ++j) {
        ASSERT_TRUE(levels[j]);
        EXPECT_NEAR(*levels[j] / *levels[1], gains[j], 0.01) << "frame " << j;
    }
}

TEST(ComparableLevels, GapsHaveNoLevelAndAGapAtTheCentreGivesNone) {
    const std::vector<std::optional<BrightnessProfile>> frames = {GreyProfile(80), std::nullopt,
                                                                  GreyProfile(120)};
    const auto levels = LevelsOf(frames, 0);
    EXPECT_NEAR(*levels[0], 80, 1e-9);
    EXPECT_FALSE(levels[1]);
    EXPECT_NEAR(*levels[2], 120, 1e-9);
    for (const auto& level : LevelsOf(frames, 1))
        EXPECT_FALSE(level);
}

} // namespace
