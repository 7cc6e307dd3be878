// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/FilterList.h"

#include "platform/RuntimeError.h"

#include <gtest/gtest.h>

namespace dialogs_test {
namespace {

// Readable test data: "\\0" stands for NUL.
QString N(const char* text) {
    // The escape is spelled out in the test data because fromUtf8 would stop at a real NUL. Each
    // backslash and zero becomes one NUL character here.
    return QString::fromUtf8(text).replace(QStringLiteral("\\0"), QString(QChar(0)));
}

TEST(FilterList, ConvertTurnsBarsAndColonsIntoNuls) {
    struct Case {
        const char* filter;
        const char* converted;
    };
    // Each bar and each colon becomes one NUL, and two more are added at the end, even for an
    // empty filter. "C:|x" therefore has two NULs in a row in the middle.
    const Case cases[] = {
        {"AVI Files|*.avi", "AVI Files\\0*.avi\\0\\0"},
        {"Pictures|*.jpg|All:*.*", "Pictures\\0*.jpg\\0All\\0*.*\\0\\0"},
        {"", "\\0\\0"},
        {"Movies|*.avi;*.mov", "Movies\\0*.avi;*.mov\\0\\0"},
        {"C:|x", "C\\0\\0x\\0\\0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertFilter(QString::fromUtf8(c.filter)), N(c.converted)) << c.filter;
}

TEST(FilterList, ConvertRefusesMoreThan32767Characters) {
    // The longest filter allowed grows by the two closing NULs: 32767 + 2 = 32769.
    EXPECT_EQ(ConvertFilter(QString(32767, u'a')).size(), 32769);
    try {
        ConvertFilter(QString(32768, u'a'));
        // Reached only when the call above does not throw.
        ADD_FAILURE() << "no error raised";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.Number(), ErrNo::Overflow);
    }
}

TEST(FilterList, FilterByIndex) {
    struct Case {
        const char* list;
        int32_t index;
        const char* entry;
    };
    // Entries count from 1, and the one found comes back as description, NUL and pattern without
    // closing NULs. An index outside the list gives an empty string. An empty description ends the
    // list, so in "A, a, empty, B, b" the pair B is not reached.
    const Case cases[] = {
        {"AVI Files\\0*.avi\\0\\0", 1, "AVI Files\\0*.avi"},
        {"AVI Files\\0*.avi\\0\\0", 2, ""},
        {"AVI Files\\0*.avi\\0\\0", 0, ""},
        {"AVI Files\\0*.avi\\0\\0", -1, ""},
        {"AVI Files\\0*.avi\\0\\0", 99, ""},
        {"Pictures\\0*.jpg\\0All\\0*.*\\0\\0", 1, "Pictures\\0*.jpg"},
        {"Pictures\\0*.jpg\\0All\\0*.*\\0\\0", 2, "All\\0*.*"},
        {"Pictures\\0*.jpg\\0All\\0*.*\\0\\0", 3, ""},
        {"\\0", 1, ""},
        {"\\0\\0", 1, ""},
        {"", 1, ""},
        {"no separator", 1, ""},
        {"Only\\0", 1, ""},
        {"A\\0a\\0\\0\\0", 2, ""},
        {"A\\0a\\0\\0B\\0b\\0\\0", 2, ""},
        // A chosen entry (no trailing NULs) is a list of its own one entry only in part.
        {"AVI Files\\0*.avi", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterByIndex(N(c.list), c.index), N(c.entry)) << c.list << " #" << c.index;
}

} // namespace
} // namespace dialogs_test
