// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// When a picture was taken, as its camera's clock read then.
struct CaptureTime {
    // The clock's reading counted as seconds from 1970-01-01 00:00:00 on that same clock, so that
    // two readings of one clock compare as they read.
    int64_t ClockSeconds = 0;
    int32_t Microseconds = 0; // 0 to 999 999
    // The clock's offset from UTC (east positive) when the picture says it.
    std::optional<int32_t> OffsetSeconds;

    // The moment in microseconds since 1970 UTC; a time without an offset of its own is taken to
    // be `assumedOffsetSeconds` ahead of UTC.
    int64_t UtcMicroseconds(int32_t assumedOffsetSeconds) const;
    bool operator==(const CaptureTime&) const = default;
};

// Reads "YYYY:MM:DD HH:MM:SS" (a dash or a slash also separates the date, a "T" may stand for the
// blank); anything after those 19 characters is ignored. A date or time that cannot be on a clock
// (month 0, 25 o'clock, the all-blank or all-zero text cameras write when unset) gives nothing.
std::optional<CaptureTime> ReadClockText(const QByteArray& text);
// The fraction of a second written as its digits ("25" is a quarter); nothing for other text.
std::optional<int32_t> ReadSubSecondText(const QByteArray& text);
// "+HH:MM" or "-HH:MM", at most 14 hours either way; nothing for other text.
std::optional<int32_t> ReadOffsetText(const QByteArray& text);

// "2023-11-15 17:04:31", with the fraction when there is one (".25") and the offset when the
// picture gives one (" +01:00").
QString CaptureTimeText(const CaptureTime& time);
// A span of time for people: "0.25 s", "4 s", "3 min 05 s", "2 h 03 min", "3 days 2 h".
QString DurationText(int64_t microseconds);
