// SPDX-License-Identifier: GPL-3.0-or-later
#include "marking/EveryNthStep.h"

#include "platform/NumberReading.h"

// Accepts values above 0 and below 100: 0.5 rounds to 0 and is refused, 99.6 gives 100.
std::optional<int16_t> EveryNthStep(const QString& text) {
    const double x = Val(text);
    if (x > 0 && x < 100 && RoundHalfEven(x) != 0) return ToInt16(x);
    return std::nullopt;
}
