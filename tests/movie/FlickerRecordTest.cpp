// SPDX-License-Identifier: GPL-3.0-or-later
// What is told of a movie's flicker smoothing: the one-line summary and the report file.
#include "movie/FlickerReport.h"
#include "movie/FlickerSummary.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Frames alternating between two levels a stop of light apart, smoothed to one level, with
// outliers at the given frames.
FlickerRecord Alternating(int frames, std::initializer_list<int> outliers) {
    // Stored values follow light to the power 1/2.2, so twice the light multiplies a value by
    // about 1.37. Odd frames stay at 100 and even ones measure about 137, which makes every step
    // between neighbours exactly one stop.
    const double stop = std::pow(2.0, 1 / 2.2);
    FlickerRecord record;
    for (int i = 1; i <= frames; ++i) {
        const double measured = i % 2 == 0 ? 100 * stop : 100;
        const bool outlier = std::find(outliers.begin(), outliers.end(), i) != outliers.end();
        // The gain is target over measured: 1 for odd frames and about 0.73 for even ones, so each
        // frame lands on 100.
        record.push_back({i, QStringLiteral("/p/%1.jpg").arg(i), measured, 100.0, 100 / measured, outlier});
    }
    return record;
}

TEST(FlickerSummary, SaysHowMuchTheFramesChangeAndNamesTheOutliers) {
    struct Case {
        FlickerRecord record;
        const char* text;
    };
    // Up to three outliers are listed in full here; with seven, five are named and the rest
    // counted. A single frame forms no pair, so the text says so instead of giving a number.
    const Case cases[] = {
        {Alternating(10, {}), "flicker 1.00 stop \u2192 0.00 stop frame to frame; no outliers"},
        {Alternating(80, {57}), "flicker 1.00 stop \u2192 0.00 stop frame to frame; 1 outlier at frame 57"},
        {Alternating(80, {3, 9, 57}),
         "flicker 1.00 stop \u2192 0.00 stop frame to frame; 3 outliers at frames 3, 9 and 57"},
        {Alternating(80, {2, 3, 5, 7, 11, 13, 17}), "flicker 1.00 stop \u2192 0.00 stop frame to frame; 7 "
                                                    "outliers, at frames 2, 3, 5, 7, 11 and 2 more"},
        {Alternating(1, {}), "flicker not measured: fewer than two frames to compare"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlickerSummaryText(c.record), QString::fromUtf8(c.text));
}

TEST(FlickerSummary, GapsBreakThePairsTheyStandIn) {
    FlickerRecord record = Alternating(6, {});
    // A frame without a level: the changes from 2 to 3 and 3 to 4 are not known, the rest are.
    record[2].Measured.reset();
    record[2].Target.reset();
    // Frame 5's target now stands half a stop above frames 4 and 6.
    record[4].Target = 100 * std::pow(2.0, 0.5 / 2.2);
    const FrameToFrame flicker = FrameToFrameFlicker(record);
    // The pairs left are 1-2, 4-5 and 5-6, each a full stop apart as measured.
    EXPECT_NEAR(*flicker.Measured, 1.0, 1e-9);
    // Their target changes are 0, 0.5 and 0.5 stops. Rises and falls count by size, otherwise the
    // last two would cancel out.
    EXPECT_NEAR(*flicker.Target, (0.5 + 0.5) / 3, 1e-9);
}

TEST(FlickerReport, OneLineAFrameUnderItsHeader) {
    // The second name holds both quotes and a comma, so its field must be quoted with the inner
    // quotes doubled. Its missing levels become empty fields, not zeros.
    FlickerRecord record = {
        {1, "/photos/IMG_0001.jpg", 120.5, 118.25, 0.98133, false},
        {2, "/photos/a \"b\", c.jpg", std::nullopt, std::nullopt, 1.0, false},
        {3, "/photos/IMG_0003.jpg", 200.0, 120.0, 0.6, true},
    };
    EXPECT_EQ(FlickerReportText(record).toStdString(),
              "frame,picture,measured level,target level,gain,outlier\n"
              "1,/photos/IMG_0001.jpg,120.50,118.25,0.9813,0\n"
              "2,\"/photos/a \"\"b\"\", c.jpg\",,,1.0000,0\n"
              "3,/photos/IMG_0003.jpg,200.00,120.00,0.6000,1\n");

    QTemporaryDir dir;
    const QString path = dir.filePath("report.csv");
    EXPECT_EQ(WriteFlickerReport(path, record), QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), FlickerReportText(record));
    // The folder is not created on the way: the write fails, and a failure is told by a text that
    // is not empty.
    EXPECT_FALSE(WriteFlickerReport(dir.filePath("no/such/folder/report.csv"), record).isEmpty());
}

} // namespace
