// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/ProgressReport.h"

#include <gtest/gtest.h>

namespace {
using Clock = ProgressReport::Clock;
using std::chrono::milliseconds;

// Checks the wording of progress text and the moments at which a ProgressReport writes it. The
// text functions are called directly with figures: done, total and elapsed seconds. The reports
// append to a byte array instead of a terminal and receive their times as arguments, so no test
// waits for a real clock. A report goes from Begin through updates to End, and may then begin
// again.
TEST(ProgressTextTest, BarAndLogLinesSayShareCountRateAndTimeLeft) {
    struct Case {
        ProgressFigures figures;
        int columns;
        QString bar;
        QString log;
    };
    const Case cases[] = {
        {{0, 200, 0},
         60,
         "frames   0% [                     ] 0/200  --/s  --:-- left",
         "frames: 0 of 200 (0%), -- per second, --:-- left"},
        {{50, 200, 10},
         60,
         "frames  25% [####               ] 50/200  5.00/s  0:30 left",
         "frames: 50 of 200 (25%), 5.00 per second, 0:30 left"},
        {{199, 200, 9.95},
         60,
         "frames  99% [################# ] 199/200  20.0/s  0:00 left",
         "frames: 199 of 200 (99%), 20.0 per second, 0:00 left"},
        {{200, 200, 8},
         60,
         "frames 100% [##################] 200/200  25.0/s  0:00 left",
         "frames: 200 of 200 (100%), 25.0 per second, 0:00 left"},
        {{30, 36000, 30},
         60,
         "frames   0% [              ] 30/36000  1.00/s  9:59:30 left",
         "frames: 30 of 36000 (0%), 1.00 per second, 9:59:30 left"},
        // Too narrow for a bar: the figures alone.
        {{50, 200, 10},
         40,
         "frames  25% 50/200  5.00/s  0:30 left",
         "frames: 50 of 200 (25%), 5.00 per second, 0:30 left"},
        // A total not known in advance: a count and a rate.
        {{120, 0, 4}, 60, "frames: 120  30.0/s", "frames: 120, 30.0 per second"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgressBarText("frames", c.figures, c.columns), c.bar);
        if (c.bar.contains('[')) {
            EXPECT_EQ(c.bar.size(), c.columns - 1) << "a bar fills the line";
        }
        EXPECT_EQ(ProgressLogText("frames", c.figures), c.log);
    }
}

// At 10 columns even the figures without a bar are too long, so the text has to be shortened
// there. It stays strictly below the width, leaving the last column free.
TEST(ProgressTextTest, TheBarAlwaysFitsTheTerminal) {
    for (int columns = 10; columns <= 200; ++columns)
        for (int done : {0, 1, 5000, 9999, 10000})
            EXPECT_LT(ProgressBarText("frames", {done, 10000, 12.5}, columns).size(), columns)
                << columns << " columns, " << done << " done";
}

// Seconds are rounded before they are split into minutes, so 59.6 becomes 1:00 and not 0:60. 3723
// is 3600 + 2 * 60 + 3, and a negative time counts as none.
TEST(ProgressTextTest, Durations) {
    const std::pair<double, const char*> cases[] = {{0, "0:00"},    {7.4, "0:07"},     {59.6, "1:00"},
                                                    {750, "12:30"}, {3723, "1:02:03"}, {-3, "0:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(DurationText(seconds), text) << seconds;
}

class ProgressReportTest : public ::testing::Test {
protected:
    // The writer captures the fixture, so the report must not be used after the test's fixture is
    // gone.
    ProgressReport Report(ProgressStyle style) {
        return ProgressReport(
            style, "flickbrook: ", [this](const QByteArray& text) { written += text; }, 60);
    }
    QByteArray written;
    const Clock::time_point t0{};
};

TEST_F(ProgressReportTest, OnATerminalTheBarIsRedrawnInPlaceAFewTimesASecond) {
    ProgressReport report = Report(ProgressStyle::Bar);
    report.Begin("frames", 100, t0);
    for (int done = 1; done <= 100; ++done)
        report.Update(done, t0 + milliseconds(10 * done)); // one second in all
    report.End(100, t0 + milliseconds(1000));
    // Begin, one redraw every 200 ms, End.
    EXPECT_EQ(written.count('\r'), 1 + 5 + 1);
    EXPECT_EQ(written.count('\n'), 1);
    EXPECT_TRUE(written.endsWith("100/100  100.0/s  0:00 left\n")) << written.toStdString();
}

TEST_F(ProgressReportTest, AShorterBarLineWipesTheLongerOneBeforeItAndAMessageClearsTheBar) {
    ProgressReport report = Report(ProgressStyle::Bar);
    report.Begin("pictures", 0, t0);
    report.Update(123456, t0 + milliseconds(300));
    // 123456 in 0.3 seconds is 411520 a second. The total of 0 means unknown, so there is no bar
    // or share.
    const QByteArray longer = "pictures: 123456  411520.0/s";
    EXPECT_TRUE(written.endsWith('\r' + longer)) << written.toStdString();
    written.clear();
    report.End(1, t0 + milliseconds(100000));
    const QByteArray line = "pictures: 1  0.01/s";
    // A carriage return erases nothing, so the 19 characters of the new line are followed by 9
    // spaces to cover the old 28.
    EXPECT_EQ(written, '\r' + line + QByteArray(longer.size() - line.size(), ' ') + '\n');

    written.clear();
    report.Begin("frames", 10, t0);
    report.Problem("picture 3 does not decode");
    EXPECT_EQ(written.count('\n'), 1);
    // The bar is overwritten with as many spaces as it had characters, then the message starts at
    // the left edge and ends its line.
    EXPECT_TRUE(written.endsWith('\r' + QByteArray(ProgressBarText("frames", {0, 10, 0}, 60).size(), ' ') +
                                 "\rflickbrook: picture 3 does not decode\n"))
        << written.toStdString();
}

TEST_F(ProgressReportTest, ForALogAPlainLineEveryFiveSecondsAndASummary) {
    ProgressReport report = Report(ProgressStyle::Lines);
    report.Begin("frames", 1000, t0);
    for (int done = 1; done <= 1000; ++done)
        report.Update(done, t0 + milliseconds(12 * done)); // 12 seconds in all
    report.End(1000, t0 + milliseconds(12000));
    // Update 417 is the first past five seconds, at 5004 ms, and 834 the first past ten, at 10008
    // ms. The 583 frames left after 417 take 583 / 83.3, about 7 seconds. Shares are rounded down:
    // 41.7% shows as 41%.
    EXPECT_EQ(written.toStdString(), "flickbrook: frames: 417 of 1000 (41%), 83.3 per second, 0:07 left\n"
                                     "flickbrook: frames: 834 of 1000 (83%), 83.3 per second, 0:02 left\n"
                                     "flickbrook: frames: 1000 of 1000 in 0:12, 83.3 per second\n");
    // A carriage return would garble a log file.
    EXPECT_FALSE(written.contains('\r'));
}

TEST_F(ProgressReportTest, QuietSaysOnlyProblems) {
    ProgressReport report = Report(ProgressStyle::Silent);
    report.Begin("frames", 10, t0);
    // A minute has passed, so in the Lines style a line would be due here.
    report.Update(5, t0 + milliseconds(60000));
    report.Notice("2 pictures left out");
    report.End(10, t0 + milliseconds(120000));
    EXPECT_TRUE(written.isEmpty());
    // Problems get through even in the silent style, with the prefix and a newline added.
    report.Problem("the movie could not be written");
    EXPECT_EQ(written, "flickbrook: the movie could not be written\n");
}
} // namespace
