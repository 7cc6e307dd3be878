// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>

// The frame rate typed as text, checked and rounded as the movie command takes it: a number by
// the locale-aware test, whose leading value lies from 1 to 30, rounded half to even.
enum class FrameRateFault { None, NotNumeric, OutOfRange };

struct FrameRateReading {
    FrameRateFault fault = FrameRateFault::None;
    int32_t framesPerSecond = 0; // 1 to 30 when there is no fault
};

FrameRateReading ReadFrameRate(const QString& text);

// The movie command's message for a fault.
QString FrameRateFaultMessage(FrameRateFault fault);
