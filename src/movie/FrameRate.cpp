// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/FrameRate.h"

#include "platform/NumberReading.h"

// Turns typed text into a whole frame rate or a fault, and words each fault for the user; the
// numeric test runs before the value is read.
FrameRateReading ReadFrameRate(const QString& text) {
    if (!IsNumeric(text)) return {FrameRateFault::NotNumeric, 0};
    const double value = Val(text);
    // Checked before rounding, so 30.4 is refused; the negated form also refuses NaN.
    if (!(value >= 1 && value <= 30)) return {FrameRateFault::OutOfRange, 0};
    return {FrameRateFault::None, ToInt32(value)};
}

QString FrameRateFaultMessage(FrameRateFault fault) {
    switch (fault) {
    case FrameRateFault::None:
        return {};
    case FrameRateFault::NotNumeric:
        return QStringLiteral("The Framerate must be a numeric value from 1 to 30");
    case FrameRateFault::OutOfRange:
        return QStringLiteral("The Framerate must be a value from 1 to 30");
    }
    return {};
}
