// SPDX-License-Identifier: GPL-3.0-or-later
// The numeric test, its conversion and the leading-number reader on arbitrary text.
#include "FuzzSupport.h"
#include "platform/NumberReading.h"
#include "platform/RuntimeError.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(Bytes(data, size));
    try {
        if (IsNumeric(text)) (void)ToInt32(ToDouble(text));
    } catch (const RuntimeError&) {
    }
    const double v = Val(text);
    try {
        (void)ToInt16(v);
    } catch (const RuntimeError&) {
    }
    (void)RoundHalfEven(v);
    return 0;
}
