// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder/CaptureOrder.h"

#include <QDateTime>
#include <algorithm>
#include <numeric>

std::vector<int> CaptureTimeOrder(const std::vector<std::optional<CaptureTime>>& times,
                                  int32_t assumedOffsetSeconds) {
    std::vector<int> order(times.size());
    std::iota(order.begin(), order.end(), 0);
    // Each time is converted once, ahead of the sort. Pictures without a time keep 0 here, a value
    // the comparison never reaches.
    std::vector<int64_t> moments(times.size());
    for (size_t i = 0; i < times.size(); ++i)
        if (times[i]) moments[i] = times[i]->UtcMicroseconds(assumedOffsetSeconds);
    // Sorts positions, not times; being stable, it leaves ties in name order. Times 10:00, none,
    // 09:00 give 2, 0, 1.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const auto& ta = times[static_cast<size_t>(a)];
        const auto& tb = times[static_cast<size_t>(b)];
        // Two pictures without a time must compare as equal, false both ways, or the sort's
        // ordering rule is broken.
        if (!ta || !tb) return ta.has_value() && !tb.has_value();
        return moments[static_cast<size_t>(a)] < moments[static_cast<size_t>(b)];
    });
    return order;
}

int32_t LocalUtcOffsetSeconds() {
    return QDateTime::currentDateTime().offsetFromUtc();
}

int CountWithoutTime(const std::vector<std::optional<CaptureTime>>& times) {
    return static_cast<int>(std::count(times.begin(), times.end(), std::nullopt));
}

QString WithoutTimeText(int count) {
    if (count == 1) return QStringLiteral("1 picture has no capture time; it follows in name order");
    return QStringLiteral("%1 pictures have no capture time; they follow in name order").arg(count);
}
