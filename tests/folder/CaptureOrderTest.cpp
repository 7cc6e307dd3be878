// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder/CaptureOrder.h"

#include <gtest/gtest.h>

namespace {
std::optional<CaptureTime> At(int64_t seconds, int32_t micros = 0,
                              std::optional<int32_t> offset = std::nullopt) {
    return CaptureTime{seconds, micros, offset};
}

TEST(CaptureOrderTest, PicturesGoByTheMomentTheyWereTakenThenThoseWithoutInNameOrder) {
    const int32_t hour = 3600;
    const struct {
        const char* what;
        std::vector<std::optional<CaptureTime>> times; // in name order
        int32_t assumedOffset;
        std::vector<int> expected;
    } cases[] = {
        // IMG_0001, IMG_0002 after the counter rolled over from IMG_9998, IMG_9999.
        {"rollover", {At(300), At(400), At(100), At(200)}, 0, {2, 3, 0, 1}},
        // Two shots of one second told apart by their fraction, and a third with none.
        {"sub-seconds", {At(100, 500000), At(100, 250000), At(100)}, 0, {2, 1, 0}},
        // A camera an hour ahead (+02:00) and one on UTC, both saying their offsets.
        {"two cameras",
         {At(10 * hour, 0, 2 * hour), At(9 * hour - 60, 0, 0), At(11 * hour + 60, 0, 2 * hour)},
         0,
         {0, 1, 2}},
        // A camera that says no offset counts as this computer's clock: 10:00 an hour ahead of UTC
        // is before 09:30 UTC, 10:00 an hour behind is after it.
        {"assumed offset", {At(10 * hour), At(9 * hour + 1800, 0, 0)}, hour, {0, 1}},
        {"assumed offset, other zone", {At(10 * hour), At(9 * hour + 1800, 0, 0)}, -hour, {1, 0}},
        {"equal times keep name order", {At(50), At(50), At(10), At(50)}, 0, {2, 0, 1, 3}},
        {"no times follow in name order", {std::nullopt, At(20), std::nullopt, At(10)}, 0, {3, 1, 0, 2}},
        {"empty list", {}, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaptureTimeOrder(c.times, c.assumedOffset), c.expected) << c.what;
}

TEST(CaptureOrderTest, TheStatusNoteCountsThePicturesWithoutTime) {
    EXPECT_EQ(CountWithoutTime({std::nullopt, At(1), std::nullopt}), 2);
    EXPECT_EQ(WithoutTimeText(12), "12 pictures have no capture time; they follow in name order");
    EXPECT_EQ(WithoutTimeText(1), "1 picture has no capture time; it follows in name order");
}
} // namespace
