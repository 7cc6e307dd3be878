// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NumberReading.h"
#include "platform/RuntimeError.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct ValCase {
    const char* text;
    double expected;
};

TEST(Val, ReadsTheLeadingNumber) {
    // Spaces, tabs and line feeds are skipped even inside a number, so "1 e 2" reads as 100, but a
    // carriage return stops the reading. The letter d marks an exponent as e does, and an exponent
    // without digits is dropped. In "&O18" the 8 is no octal digit, so only the 1 counts. "&HFFFF"
    // is 65535 and not a negative 16-bit value.
    const ValCase cases[] = {
        {"12abc", 12},     {"  4 ", 4},    {"2.5", 2.5},     {"-3", -3},    {"+7", 7},    {"1e3", 1000},
        {"1E3", 1000},     {"1d2", 100},   {"1.5e-1", 0.15}, {"2e+2", 200}, {"1e", 1},    {"1e+", 1},
        {"3ex", 3},        {"&H1F", 31},   {"&h1f", 31},     {"&O17", 15},  {"&o17", 15}, {"&O18", 1},
        {"&HFFFF", 65535}, {"&Z1", 0},     {"&", 0},         {"", 0},       {"abc", 0},   {".5", 0.5},
        {"-.5", -0.5},     {"1.2.3", 1.2}, {"5.", 5},        {".", 0},      {"-", 0},     {"--3", 0},
        {"1,5", 1},        {"99.7", 99.7}, {"\t\n 8", 8},    {"1 2", 12},   {"- 3", -3},  {"1 e 2", 100},
        {"\r5", 0},        {"007", 7},     {"15 fps", 15},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(Val, HugeExponentReadsAsInfinityInsteadOfFailing) {
    EXPECT_EQ(Val("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Val("-1e999"), -std::numeric_limits<double>::infinity());
    // An exponent too small for a double ends at zero, the counterpart of infinity above.
    EXPECT_EQ(Val("1e-999"), 0.0);
}

struct NumericCase {
    const char* text;
    bool numeric;
    // Compared only when the text is numeric; the zeros in the other rows are fillers.
    double value;
};

TEST(IsNumeric, AcceptsNumbersInTheCLocaleForms) {
    // Trailing letters and inner spaces, which Val tolerates, are refused here, as are "inf",
    // "nan" and a value too large for a double. Commas are accepted as group separators only where
    // groups belong: "1,000" is 1000, but "1,2,3" is no number.
    const NumericCase cases[] = {
        {"15", true, 15},    {" 15 ", true, 15},  {"1.5", true, 1.5},    {"1e3", true, 1000},
        {"-2", true, -2},    {"+2", true, 2},     {"1,000", true, 1000}, {"1,000.5", true, 1000.5},
        {".5", true, 0.5},   {"\t7\n", true, 7},  {"&H1F", true, 31},    {" &o17 ", true, 15},
        {"abc", false, 0},   {"", false, 0},      {" ", false, 0},       {"=5", false, 0},
        {"1-5", false, 0},   {"12abc", false, 0}, {"inf", false, 0},     {"nan", false, 0},
        {"1e400", false, 0}, {"&H", false, 0},    {"&HG", false, 0},     {"1 5", false, 0},
        {".", false, 0},     {"-", false, 0},     {"1,2,3", false, 0},
    };
    const QLocale c = QLocale::c();
    for (const auto& t : cases) {
        const QString text = QString::fromUtf8(t.text);
        EXPECT_EQ(IsNumeric(text, c), t.numeric) << '"' << t.text << '"';
        if (t.numeric) {
            EXPECT_DOUBLE_EQ(ToDouble(text, c), t.value) << '"' << t.text << '"';
        } else {
            try {
                ToDouble(text, c);
                ADD_FAILURE() << "no error for \"" << t.text << '"';
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.Number(), ErrNo::TypeMismatch);
                EXPECT_EQ(e.Description(), "Type mismatch");
            }
        }
    }
}

TEST(IsNumeric, ReadsTheLocaleFormFirstAndTheCFormAsWell) {
    const QLocale german(QLocale::German, QLocale::Germany);
    // In German the comma is the decimal sign and the point separates groups. "1.000" therefore
    // reads as 1000, although the C form would make it 1. "1.5" is no valid German grouping, so
    // the C form applies and gives 1.5.
    const NumericCase cases[] = {
        {"1,5", true, 1.5},    {"1.000,5", true, 1000.5}, {"1.5", true, 1.5},  {"15", true, 15},
        {"1.000", true, 1000}, {"-2,5e1", true, -25},     {"1,5,5", false, 0},
    };
    for (const auto& t : cases) {
        const QString text = QString::fromUtf8(t.text);
        EXPECT_EQ(IsNumeric(text, german), t.numeric) << '"' << t.text << '"';
        if (t.numeric) {
            EXPECT_DOUBLE_EQ(ToDouble(text, german), t.value) << '"' << t.text << '"';
        }
    }
}

// The locale depends on the machine running the tests, so only texts without separators are tried.
TEST(IsNumeric, SystemLocaleAcceptsPlainWholeNumbers) {
    EXPECT_TRUE(IsNumeric("15"));
    EXPECT_TRUE(IsNumeric(" 30 "));
    EXPECT_EQ(ToDouble(" 15 "), 15);
    EXPECT_FALSE(IsNumeric(""));
    EXPECT_FALSE(IsNumeric("fps"));
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    // The last value is just above 2 to the power of 52, where doubles have no fraction left.
    // Adding 0.5 and rounding down would turn it into 4503599627370498.
    const std::pair<double, double> cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {0.5, 0},
        {1.5, 2},
        {15.5, 16},
        {16.5, 16},
        {2.4, 2},
        {2.6, 3},
        {-2.6, -3},
        {99.4, 99},
        {99.5, 100},
        {0.3, 0},
        {-0.5, 0},
        {7, 7},
        {4503599627370497.0, 4503599627370497.0},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(RoundHalfEven(in), out) << in;
    // NaN compares unequal even to itself, so it cannot go into the table.
    EXPECT_TRUE(std::isnan(RoundHalfEven(std::nan(""))));
}

TEST(ToInt32, RoundsAndRefusesWhatDoesNotFit) {
    EXPECT_EQ(ToInt32(2.5), 2);
    EXPECT_EQ(ToInt32(-3.5), -4);
    EXPECT_EQ(ToInt32(2147483647.0), 2147483647);
    EXPECT_EQ(ToInt32(-2147483648.0), -2147483647 - 1);
    // Rounding comes before the range check. This half goes down to the even 2147483646 and fits,
    // while 2147483647.5 below goes up to 2147483648 and does not.
    EXPECT_EQ(ToInt32(2147483646.5), 2147483646);
    EXPECT_EQ(ToInt16(32767.4), 32767);
    EXPECT_EQ(ToInt16(-32768.0), -32768);

    const double outside32[] = {99999999999.0,
                                2147483647.5,
                                -2147483648.6,
                                std::nan(""),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
    for (double v : outside32) {
        try {
            ToInt32(v);
            ADD_FAILURE() << "no overflow for " << v;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), ErrNo::Overflow) << v;
        }
    }
    // The first value rounds to 32768 and the second to -32769, each one past the 16-bit range.
    // NaN has no integer value and counts as overflow too.
    const double outside16[] = {32767.5, -32768.6, 40000, std::nan("")};
    for (double v : outside16) {
        try {
            ToInt16(v);
            ADD_FAILURE() << "no overflow for " << v;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), ErrNo::Overflow) << v;
        }
    }
}

} // namespace
