// SPDX-License-Identifier: GPL-3.0-or-later
#include "marking/RangeReading.h"

#include "platform/NumberReading.h"

#include <limits>

namespace {
// Only blanks are trimmed, tabs and the like stay part of the text.
QString TrimSpaces(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    return text.mid(begin, end - begin);
}

// A numeric part rounded to a whole number. Kept as a double so that a number too large for a 32-bit
// whole number can be refused by its own message instead of failing in the conversion.
double WholeNumber(const QString& part) {
    return RoundHalfEven(ToDouble(part));
}

bool FitsWholeNumber(double n) {
    return n <= std::numeric_limits<int32_t>::max();
}
} // namespace

RangeReading ReadRange(const QString& text) {
    RangeReading r;
    r.text = text;
    auto fault = [&r](RangeFault f) {
        r.fault = f;
        return r;
    };
    if (text.isEmpty()) return fault(RangeFault::Empty);
    if (!text.contains('-')) return fault(RangeFault::NoDash);
    r.text = TrimSpaces(text);
    r.parts = r.text.split('-');
    if (r.parts.size() >= 3) return fault(RangeFault::TooManyParts);
    const QString first = TrimSpaces(r.parts[0]);
    const QString second = TrimSpaces(r.parts[1]);
    if (first.isEmpty()) return fault(RangeFault::FirstEmpty);
    if (second.isEmpty()) return fault(RangeFault::SecondEmpty);
    if (!IsNumeric(first)) return fault(RangeFault::FirstNotNumeric);
    if (!IsNumeric(second)) return fault(RangeFault::SecondNotNumeric);

    // A number too large for a 32-bit whole number names no picture: it gets its own message where
    // its conversion would fail. Very negative numbers are caught by the checks that follow.
    const double a = WholeNumber(first);
    if (!FitsWholeNumber(a)) return fault(RangeFault::FirstTooLarge);
    if (a < 1) return fault(RangeFault::FirstBelowOne);
    const double b = WholeNumber(second);
    if (!FitsWholeNumber(b)) return fault(RangeFault::SecondTooLarge);
    if (b < a) return fault(RangeFault::SecondBelowFirst);
    r.first = ToInt32(a);
    r.last = ToInt32(b);
    return r;
}

QString RangeFaultMessage(RangeFault fault) {
    const QString hint = QStringLiteral(", the correct format is something like 1-10");
    switch (fault) {
    case RangeFault::None:
    case RangeFault::Empty:
        return {};
    case RangeFault::NoDash:
        return QStringLiteral("Incorrect format for range entered");
    case RangeFault::TooManyParts:
        return QStringLiteral("Too many arguments specified for range") + hint;
    case RangeFault::FirstEmpty:
        return QStringLiteral("Argument 1 is empty") + hint;
    case RangeFault::SecondEmpty:
        return QStringLiteral("Argument 2 is empty") + hint;
    case RangeFault::FirstNotNumeric:
        return QStringLiteral("Argument 1 is not numeric") + hint;
    case RangeFault::SecondNotNumeric:
        return QStringLiteral("Argument 2 is not numeric") + hint;
    case RangeFault::FirstTooLarge:
        return QStringLiteral("Argument 1 is too large a number") + hint;
    case RangeFault::FirstBelowOne:
        return QStringLiteral("Argument 1 must be greater then 0") + hint;
    case RangeFault::SecondTooLarge:
        return QStringLiteral("Argument 2 is too large a number") + hint;
    case RangeFault::SecondBelowFirst:
        return QStringLiteral("Argument 2 is less then argument 1") + hint;
    }
    return {};
}
