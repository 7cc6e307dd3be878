// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// A run of picture numbers typed as two numbers joined by a dash ("255-300"), read and checked as
// the range command reads it. The check against the number of pictures is left to the caller,
// which knows that number and says it in its own words.
enum class RangeFault {
    None,
    Empty,
    NoDash,
    TooManyParts,
    FirstEmpty,
    SecondEmpty,
    FirstNotNumeric,
    SecondNotNumeric,
    FirstTooLarge,
    FirstBelowOne,
    SecondTooLarge,
    SecondBelowFirst,
};

struct RangeReading {
    RangeFault fault = RangeFault::None;
    int32_t first = 0; // picture numbers, from 1, both ends included; set when there is no fault
    int32_t last = 0;
    QString text;      // the text as far as it was read: trimmed once it had a dash
    QStringList parts; // the trimmed text split at every dash
};

RangeReading ReadRange(const QString& text);

// The range command's message for a fault, with the format hint where the command gives one.
QString RangeFaultMessage(RangeFault fault);
