// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/ExifTime.h"
#include "platform/NativeNames.h"
#include "support/TestJpeg.h"
#include "support/WorkerWatch.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

// GoogleTest finds this function through the namespace of its argument's type, so it stands
// outside the unnamed namespace below. Inside it, failures would not print readable times.
void PrintTo(const CaptureTime& t, std::ostream* os) {
    *os << CaptureTimeText(t).toStdString() << " (" << t.ClockSeconds << " s, " << t.Microseconds << " us)";
}

namespace {

// Seconds from 1970 on the picture's own clock.
int64_t Clock(int64_t days, int hour, int minute, int second) {
    // No offset from UTC enters the sum. Day 19676 at 17:04:31 gives 1700006400 + 61471 =
    // 1700067871, whatever offset the picture names beside it.
    return days * 86400 + hour * 3600 + minute * 60 + second;
}
// 2023-11-15 is day 19676 after 1970-01-01.
constexpr int64_t Nov15 = 19676;

std::optional<CaptureTime> TimeIn(const QByteArray& file) {
    return ReadExifTime(reinterpret_cast<const uint8_t*>(file.constData()), static_cast<size_t>(file.size()))
        .time;
}

// The base JPEG is encoded once and shared by all calls; each call adds its own EXIF segment to a
// copy.
QByteArray Picture(const ExifTimes& times) {
    static const QByteArray jpeg = MakeTestJpeg(16, 16);
    return WithSegment(jpeg, ExifSegment(times));
}

struct TimeCase {
    const char* what;
    ExifTimes tags;
    std::optional<CaptureTime> expected;
};

TEST(ExifTimeTest, TheOriginalTimeWinsThenDigitizedThenModifiedEachWithItsOwnFractionAndOffset) {
    auto at = [](int64_t seconds, int32_t micros = 0, std::optional<int32_t> offset = std::nullopt) {
        return CaptureTime{seconds, micros, offset};
    };
    // The fraction "25" stands for .25 and becomes 250000 microseconds, and "+01:00" becomes 3600
    // seconds.
    ExifTimes all = TakenAt("2023:11:15 17:04:31", "25", "+01:00");
    all.digitized = "2023:11:15 17:04:40";
    all.modified = "2024:01:02 08:00:00";
    // The copy keeps the original's "25" and "+01:00", yet the expected result has .5 and -05:30.
    // A fraction or offset must not be paired with the time of another tag.
    ExifTimes blankOriginal = all;
    blankOriginal.original = "    :  :     :  :  ";
    blankOriginal.subSecDigitized = "5";
    blankOriginal.offsetDigitized = "-05:30";
    // Month 0 and month 13 both rule their dates out, so the search goes on to the modified time.
    // Its nine-digit fraction is cut, not rounded, to 123456 microseconds.
    ExifTimes zeroDates = TakenAt("0000:00:00 00:00:00", "99");
    zeroDates.digitized = "2023:13:01 10:00:00";
    zeroDates.modified = "2023:11:15 23:59:59";
    zeroDates.subSecModified = "123456789";
    zeroDates.offsetModified = "+14:00";
    // Dashes are accepted in the date as well as colons. The leading zeros of "007" count, giving
    // 7000 microseconds and not 700000.
    ExifTimes bigEndian = TakenAt("2023-11-15 17:04:31", "007", "-08:00");
    bigEndian.bigEndian = true;

    // A malformed fraction or offset is dropped while its time stays; an impossible date with no
    // other to fall back on gives no time. For the leap day, 15 days left in November, 31 in
    // December, 31 in January and 29 in February make the 106 added to the date's day number.
    const TimeCase cases[] = {
        {"original alone", TakenAt("2023:11:15 17:04:31"), at(Clock(Nov15, 17, 4, 31))},
        {"all three", all, at(Clock(Nov15, 17, 4, 31), 250000, 3600)},
        {"blank original", blankOriginal, at(Clock(Nov15, 17, 4, 40), 500000, -(5 * 3600 + 30 * 60))},
        {"impossible dates", zeroDates, at(Clock(Nov15, 23, 59, 59), 123456, 14 * 3600)},
        {"big-endian, dashes", bigEndian, at(Clock(Nov15, 17, 4, 31), 7000, -8 * 3600)},
        {"bad fraction and offset", TakenAt("2023:11:15 17:04:31", "2a", "+1:00"),
         at(Clock(Nov15, 17, 4, 31))},
        {"offset beyond 14 hours", TakenAt("2023:11:15 17:04:31", "", "+14:30"), at(Clock(Nov15, 17, 4, 31))},
        {"29 February of a leap year", TakenAt("2024:02:29 00:00:00"), at(Clock(Nov15 + 106, 0, 0, 0))},
        {"29 February of another year", TakenAt("2023:02:29 00:00:00"), std::nullopt},
        {"25 o'clock", TakenAt("2023:11:15 25:00:00"), std::nullopt},
        {"no times at all", ExifTimes{}, std::nullopt},
    };
    for (const TimeCase& c : cases) {
        EXPECT_EQ(TimeIn(Picture(c.tags)), c.expected) << c.what;
        // Each case runs a second time in the other byte order, and the result must not depend on
        // it.
        ExifTimes swapped = c.tags;
        swapped.bigEndian = !swapped.bigEndian;
        EXPECT_EQ(TimeIn(Picture(swapped)), c.expected) << c.what << ", other byte order";
    }
}

TEST(ExifTimeTest, ADamagedBlockIsNoTime) {
    const QByteArray good = Picture(TakenAt("2023:11:15 17:04:31", "25"));
    ASSERT_TRUE(TimeIn(good));
    // The name "Exif" and two zero bytes take 6 bytes; the offsets inside the block count from the
    // byte after them.
    const qsizetype tiff = good.indexOf("Exif") + 6;
    // Replaces as many bytes as it is given, so the file keeps its length and the rest of the
    // block stays where it was.
    auto with = [&](qsizetype at, const QByteArray& bytes) {
        QByteArray damaged = good;
        damaged.replace(at, bytes.size(), bytes);
        return damaged;
    };
    // From the start of the block, the byte order is at 0, the number 42 at 2, the first
    // directory's offset at 4 and its entry count at 8. An entry's value lies 8 bytes into it,
    // hence 8 + 2 + 8. The segment length sits just before the name and counts its own two bytes,
    // so 4 leaves room for half the name and 1 is impossible.
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"unknown byte order", with(tiff, "XX")},
        {"not 42", with(tiff + 2, QByteArray("\x2B\x00", 2))},
        {"first directory beyond the block", with(tiff + 4, QByteArray("\xFF\xFF\x00\x00", 4))},
        {"entry count beyond the block", with(tiff + 8, QByteArray("\xFF\x7F", 2))},
        {"Exif directory beyond the block", with(tiff + 8 + 2 + 8, QByteArray("\x00\x00\x01\x00", 4))},
        {"segment length too short for its name", with(good.indexOf("Exif") - 2, QByteArray("\x00\x04", 2))},
        {"segment length below 2", with(good.indexOf("Exif") - 2, QByteArray("\x00\x01", 2))},
        {"not a JPEG", with(0, "GIF8")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeIn(c.file), std::nullopt) << c.what;

    // Cut anywhere, the block never reads beyond the bytes it is given, and only a cut after the
    // date's value leaves the time in place.
    const qsizetype dateEnd = good.indexOf("2023:11:15 17:04:31") + 20;
    // The buffer still holds the whole file while the size given shrinks, so a read past that size
    // would find the date and fail the check below.
    for (qsizetype size = 0; size < good.size(); ++size) {
        const auto reading =
            ReadExifTime(reinterpret_cast<const uint8_t*>(good.constData()), static_cast<size_t>(size));
        if (size < dateEnd) {
            EXPECT_EQ(reading.time, std::nullopt) << size;
        }
        if (!reading.time) {
            // Without a time, the reader must ask for more than it was given; a caller that
            // fetches that much and tries again then makes progress instead of repeating itself.
            EXPECT_GT(reading.wantedBytes, static_cast<size_t>(size)) << size;
        }
    }
}

class ExifFileTest : public ::testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.path() + '/' + name;
        WriteBytes(path, bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(ExifFileTest, AFileIsReadOnlyAsFarAsItsTimeNeeds) {
    const QByteArray jpeg = MakeTestJpeg(1600, 1200, 3, 95);
    // The file must be far larger than the limits below, or reading it whole would pass unnoticed.
    ASSERT_GT(jpeg.size(), 200 * 1024);
    const QString plain = Write("plain.jpg", jpeg);
    const QString timed = Write("timed.jpg", WithSegment(jpeg, ExifSegment(TakenAt("2023:11:15 17:04:31"))));
    // A colour profile or other metadata of 40 KB before the EXIF block: the reader follows it.
    QByteArray profile("\xFF\xE2\xA0\x00", 4);
    // The segment length A0 00 is 40960 and includes its own two bytes, so 40958 bytes of content
    // follow.
    profile.append(QByteArray(0xA000 - 2, 'p'));
    const QString behind = Write(
        "behind.jpg", WithSegment(WithSegment(jpeg, ExifSegment(TakenAt("2023:11:15 17:04:32"))), profile));

    for (const QString& path : {plain, timed, behind}) {
        const int64_t before = BytesReadSoFar();
        const std::optional<CaptureTime> time = ReadCaptureTime(path);
        const int64_t read = BytesReadSoFar() - before;
        // The file with the profile gets the larger limit because its time lies some 40 KB in.
        EXPECT_LT(read, path == behind ? 64 * 1024 : 16 * 1024) << path.toStdString();
        ASSERT_EQ(time.has_value(), path != plain) << path.toStdString();
        if (path == behind) {
            EXPECT_EQ(time->ClockSeconds % 60, 32);
        }
    }
}

TEST_F(ExifFileTest, WhatIsNoPictureOrCutShortHasNoTime) {
    const QByteArray timed = WithSegment(MakeTestJpeg(64, 48), ExifSegment(TakenAt("2023:11:15 17:04:31")));
    EXPECT_TRUE(ReadCaptureTime(Write("whole.jpg", timed)));
    EXPECT_FALSE(ReadCaptureTime(Write("cut.jpg", timed.left(timed.indexOf("2023")))));
    EXPECT_FALSE(ReadCaptureTime(Write("empty.jpg", {})));
    EXPECT_FALSE(ReadCaptureTime(Write("list.jpg", "Milk\nBread\n")));
    EXPECT_FALSE(ReadCaptureTime(dir.path() + "/missing.jpg"));
    EXPECT_FALSE(ReadCaptureTime(dir.path()));
}

TEST_F(ExifFileTest, ANameThatIsNotUtf8IsOpenedByItsOwnBytes) {
    // A Latin-1 name, as an old camera or archive leaves it, listed as the folder listing gives it.
    const QByteArray native = NativeName(dir.path()) + "/caf\xe9.jpg";
    const QByteArray timed = WithSegment(MakeTestJpeg(64, 48), ExifSegment(TakenAt("2023:11:15 17:04:31")));
    // fopen takes the name's bytes as they are. The lone E9 is not valid UTF-8, so the file is
    // created without passing the name through a QString.
    std::FILE* file = std::fopen(native.constData(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(timed.constData(), 1, static_cast<size_t>(timed.size()), file),
              static_cast<size_t>(timed.size()));
    ASSERT_EQ(std::fclose(file), 0);
    const std::optional<CaptureTime> time = ReadCaptureTime(NameFromNative(native));
    ASSERT_TRUE(time);
    EXPECT_EQ(time->ClockSeconds, Clock(Nov15, 17, 4, 31));
}

TEST(CaptureTimeTest, TextsForPeople) {
    EXPECT_EQ(CaptureTimeText({Clock(Nov15, 17, 4, 31), 0, std::nullopt}), "2023-11-15 17:04:31");
    // Trailing zeros of the fraction are dropped, and -9000 seconds is two and a half hours
    // behind, written -02:30.
    EXPECT_EQ(CaptureTimeText({Clock(Nov15, 17, 4, 31), 250000, -9000}), "2023-11-15 17:04:31.25 -02:30");
    // The sign is dropped, and from a minute up two units are shown: 7380 s is 2 h 03 min, and
    // 93600 s is 26 hours, so 1 day 2 h. A second unit of zero is still written, as in 3 days 0 h.
    const struct {
        int64_t micros;
        const char* text;
    } spans[] = {
        {0, "0 s"},
        {250000, "0.25 s"},
        {4'000'000, "4 s"},
        {4'500'000, "4.5 s"},
        {-4'500'000, "4.5 s"},
        {185'000'000, "3 min 05 s"},
        {7'380'000'000, "2 h 03 min"},
        {93'600'000'000, "1 day 2 h"},
        {3 * 86'400'000'000LL, "3 days 0 h"},
    };
    for (const auto& s : spans)
        EXPECT_EQ(DurationText(s.micros), s.text) << s.micros;
}
} // namespace
