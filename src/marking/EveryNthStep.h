// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The step of every-Nth marking, read from its text as the leading number, rounded half to even:
// 1 to 100. Empty when the text gives no usable step (the command then falls back to 1).
std::optional<int16_t> EveryNthStep(const QString& text);

// Every-Nth marking with step n keeps the first entry and every Nth after it: 0, n, 2n, ...
constexpr bool MarkedByEveryNth(int index, int n) {
    return index % n == 0;
}
