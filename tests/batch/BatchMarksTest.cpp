// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchMarks.h"

#include <QString>
#include <gtest/gtest.h>

namespace {
// Checks which pictures a step and an optional range mark, with the marks turned into a string of
// 1s and 0s so that a whole expected list fits in one table row and a failure shows where it
// differs.
QString Marks(const std::vector<bool>& marks) {
    QString text;
    for (bool m : marks)
        text += m ? '1' : '0';
    return text;
}

TEST(BatchMarksTest, EveryNthCountsFromTheFirstPictureAndTheRangeKeepsItsShare) {
    struct Case {
        int count;
        int everyNth;
        std::optional<PictureRange> range;
        const char* marks;
    };
    // The range 2 to 3 falls between pictures 1 and 4, so no mark is left; a step of 10 over five
    // pictures still marks the first.
    const Case cases[] = {
        {10, 1, std::nullopt, "1111111111"},
        {10, 3, std::nullopt, "1001001001"},
        {5, 10, std::nullopt, "10000"},
        {10, 1, PictureRange{3, 5}, "0011100000"},
        {10, 1, PictureRange{1, 10}, "1111111111"},
        {10, 1, PictureRange{10, 10}, "0000000001"},
        {10, 3, PictureRange{3, 8}, "0001001000"}, // pictures 4 and 7: every third counted from 1
        {10, 3, PictureRange{2, 3}, "0000000000"},
        {0, 2, std::nullopt, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Marks(BatchMarks(c.count, c.everyNth, c.range)), c.marks) << c.count << " / " << c.everyNth;
}
} // namespace
