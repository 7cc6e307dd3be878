// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/CaptureTime.h"

#include <QDateTime>
#include <cstdlib>

namespace {
// Turns the date, sub-second and offset texts of a picture into numbers, and formats times and
// spans as text. The three readers first strip padding, then check the text strictly and return
// nothing rather than a guess. ReadClockText fills only the clock seconds; the caller adds the
// fraction and offset from the other two. The clock reading stays as the camera showed it, and the
// offset is applied only in UtcMicroseconds.
constexpr int64_t MicrosPerSecond = 1'000'000;

// Days from 1970-01-01 in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int year, int month, int day) {
    // Years are counted from March, so a leap day falls at the very end and needs no special case.
    // 1970-01-01 becomes month 10 of 1969: era 4, year 369, day 306, and the sum is 719468, which
    // the last line brings to 0.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be 1 to 12, as it indexes the table.
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// The number of `digits` decimal digits at `at`; -1 when any of them is not a digit.
int Digits(const QByteArray& text, int at, int digits) {
    // The caller makes sure that the text reaches this far. No digits can give a negative number,
    // so -1 is unambiguous.
    int value = 0;
    for (int i = at; i < at + digits; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

QByteArray WithoutPadding(const QByteArray& text) {
    // ASCII tags end in a NUL and cameras pad with blanks.
    const qsizetype nul = text.indexOf('\0');
    return (nul < 0 ? text : text.left(nul)).trimmed();
}
} // namespace

int64_t CaptureTime::UtcMicroseconds(int32_t assumedOffsetSeconds) const {
    return (ClockSeconds - OffsetSeconds.value_or(assumedOffsetSeconds)) * MicrosPerSecond + Microseconds;
}

std::optional<CaptureTime> ReadClockText(const QByteArray& raw) {
    const QByteArray text = WithoutPadding(raw);
    // Every fixed index below, up to 18, relies on this length.
    if (text.size() < 19) return std::nullopt;
    auto dateSeparator = [&](int at) { return text[at] == ':' || text[at] == '-' || text[at] == '/'; };
    if (!dateSeparator(4) || !dateSeparator(7) || (text[10] != ' ' && text[10] != 'T') || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    const int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
    // The -1 of a failed Digits fails these range checks too. The month is tested before
    // DaysInMonth uses it.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    CaptureTime time;
    time.ClockSeconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return time;
}

std::optional<int32_t> ReadSubSecondText(const QByteArray& raw) {
    const QByteArray text = WithoutPadding(raw);
    if (text.isEmpty()) return std::nullopt;
    int32_t micros = 0;
    // The first digit counts tenths: "25" gives 200000 + 50000. After six digits the scale is 0,
    // so further ones add nothing but must still be digits.
    int32_t scale = 100'000;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        micros += (c - '0') * scale;
        scale /= 10;
    }
    return micros;
}

std::optional<int32_t> ReadOffsetText(const QByteArray& raw) {
    const QByteArray text = WithoutPadding(raw);
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':') return std::nullopt;
    const int hours = Digits(text, 1, 2), minutes = Digits(text, 4, 2);
    // "+14:00" is 840 minutes and passes; "+14:01" does not.
    if (hours < 0 || minutes < 0 || minutes > 59 || hours * 60 + minutes > 14 * 60) return std::nullopt;
    const int32_t seconds = (hours * 60 + minutes) * 60;
    return text[0] == '-' ? -seconds : seconds;
}

QString CaptureTimeText(const CaptureTime& time) {
    // Formatting as UTC keeps the local time zone from shifting the clock's reading.
    QString text = QDateTime::fromSecsSinceEpoch(time.ClockSeconds, Qt::UTC)
                       .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (time.Microseconds != 0) {
        QString fraction = QStringLiteral("%1").arg(time.Microseconds, 6, 10, QChar('0'));
        // The fraction is not zero, so this stops at a digit: 250000 becomes "25", while 000250
        // keeps its leading zeros.
        while (fraction.endsWith('0'))
            fraction.chop(1);
        text += '.' + fraction;
    }
    if (time.OffsetSeconds) {
        // The sign is written separately, so -19800 seconds gives 330 minutes and "-05:30".
        const int32_t minutes = std::abs(*time.OffsetSeconds) / 60;
        text += QStringLiteral(" %1%2:%3")
                    .arg(*time.OffsetSeconds < 0 ? '-' : '+')
                    .arg(minutes / 60, 2, 10, QChar('0'))
                    .arg(minutes % 60, 2, 10, QChar('0'));
    }
    return text;
}

QString DurationText(int64_t microseconds) {
    // The sign is dropped, so the order of two times does not matter.
    const int64_t span = std::llabs(microseconds);
    const int64_t seconds = span / MicrosPerSecond;
    if (seconds < 60) {
        // Hundredths are enough to tell shots of one burst apart.
        const int64_t hundredths = (span + 5'000) / 10'000;
        QString text = QString::number(hundredths / 100);
        if (hundredths % 100 != 0) {
            QString fraction = QStringLiteral("%1").arg(hundredths % 100, 2, 10, QChar('0'));
            // One chop is enough, as the two digits are not both zero: "50" becomes "5" and "05"
            // stays.
            if (fraction.endsWith('0')) fraction.chop(1);
            text += '.' + fraction;
        }
        return text + QStringLiteral(" s");
    }
    auto two = [](int64_t n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); };
    // From here on smaller units are cut off, not rounded.
    if (seconds < 3600) return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(two(seconds % 60));
    if (seconds < 86400) return QStringLiteral("%1 h %2 min").arg(seconds / 3600).arg(two(seconds / 60 % 60));
    const int64_t days = seconds / 86400;
    return QStringLiteral("%1 %2 %3 h")
        .arg(days)
        .arg(days == 1 ? QStringLiteral("day") : QStringLiteral("days"))
        .arg(seconds / 3600 % 24);
}
