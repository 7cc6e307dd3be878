// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder/LeftOutPictures.h"

#include <gtest/gtest.h>

namespace {

// Checks how LeftOutPictures turns added paths and reasons into a capped list of lines, and how
// Counted picks the singular or plural noun. The caller supplies the patterns for a line and for
// the closing count.
TEST(LeftOutPicturesTest, UpToTwentyLinesTheLastOfThemCountingTheRest) {
    struct Case {
        int pictures;
        int lines;
        QString last;
    };
    // With 21 pictures, 19 are named and the twentieth line counts the other 2; with 500 it counts
    // 500 - 19 = 481.
    const Case cases[] = {
        {0, 0, ""},
        {1, 1, "'p1.jpg': truncated"},
        {20, 20, "'p20.jpg': truncated"},
        {21, 20, "and 2 more"},
        {500, 20, "and 481 more"},
    };
    for (const Case& c : cases) {
        LeftOutPictures pictures;
        for (int i = 1; i <= c.pictures; ++i)
            pictures.Add(QStringLiteral("/photos/p%1.jpg").arg(i), QStringLiteral("truncated"));
        const QStringList lines = pictures.Lines(QStringLiteral("%1: %2"), QStringLiteral("and %1 more"));
        EXPECT_EQ(lines.size(), c.lines) << c.pictures;
        // With no lines the index is -1, for which value() gives an empty string instead of
        // asserting.
        EXPECT_EQ(lines.value(lines.size() - 1), c.last) << c.pictures;
    }
}

TEST(LeftOutPicturesTest, NamesAndReasonsAreTakenAsTheyAreWhateverTheyHold) {
    LeftOutPictures pictures;
    // The name holds placeholders itself, so filling the pattern one argument at a time would
    // replace text inside the name. The escape character and the newline each come out as a
    // question mark.
    pictures.Add(QStringLiteral("/photos/%2 and %1\x1b[31m\n.jpg"), QStringLiteral("damaged (%1)"));
    EXPECT_EQ(pictures.Lines(QStringLiteral("%1 is left out: %2"), QStringLiteral("%1")),
              QStringList{"'%2 and %1?[31m?.jpg' is left out: damaged (%1)"});
    EXPECT_EQ(Counted(1, "frame", "frames"), "1 frame");
    EXPECT_EQ(Counted(0, "frame", "frames"), "0 frames");
}

} // namespace
