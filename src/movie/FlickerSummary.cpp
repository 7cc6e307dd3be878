// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/FlickerSummary.h"

#include "movie/FrameBrightness.h"

#include <QStringList>
#include <cmath>

namespace {

// More outliers than this are counted, not all named.
constexpr int NamedOutliers = 5;

// The member pointer selects which level to compare, so measured and target go through the same
// loop. A frame without a level drops both pairs it belongs to: 100, nothing, 110 gives no pair,
// and the frames around the gap are not compared with each other.
std::optional<double> MeanChange(const FlickerRecord& record, std::optional<double> FlickerFrame::*level) {
    double sum = 0;
    int pairs = 0;
    for (size_t i = 1; i < record.size(); ++i) {
        const std::optional<double>& a = record[i - 1].*level;
        const std::optional<double>& b = record[i].*level;
        // The logarithm needs a positive ratio, so a black frame with level 0 is passed over like
        // a gap.
        if (!a || !b || *a <= 0 || *b <= 0) continue;
        // Absolute values keep rises and falls from cancelling: 100 to 110 and back to 100 is
        // about 0.30 stop each way, mean 0.30.
        sum += std::abs(StopsOfLight(*b / *a));
        ++pairs;
    }
    if (pairs == 0) return std::nullopt;
    return sum / pairs;
}

QString Stops(double stops) {
    return QString::number(stops, 'f', 2) + QStringLiteral(" stop");
}

QString Outliers(const FlickerRecord& record) {
    QStringList frames;
    for (const FlickerFrame& frame : record)
        if (frame.Outlier) frames << QString::number(frame.Frame);
    const qsizetype count = frames.size();
    if (count == 0) return QStringLiteral("no outliers");
    if (count == 1) return QStringLiteral("1 outlier at frame ") + frames.front();
    if (count <= NamedOutliers) {
        // Taken off before the join, so frames 4, 9 and 12 read "4, 9 and 12".
        const QString last = frames.takeLast();
        return QStringLiteral("%1 outliers at frames %2 and %3")
            .arg(count)
            .arg(frames.join(QStringLiteral(", ")), last);
    }
    // With 7 outliers, five are named and "2 more" follows.
    return QStringLiteral("%1 outliers, at frames %2 and %3 more")
        .arg(count)
        .arg(frames.mid(0, NamedOutliers).join(QStringLiteral(", ")))
        .arg(count - NamedOutliers);
}

} // namespace

FrameToFrame FrameToFrameFlicker(const FlickerRecord& record) {
    return {MeanChange(record, &FlickerFrame::Measured), MeanChange(record, &FlickerFrame::Target)};
}

QString FlickerSummaryText(const FlickerRecord& record) {
    const FrameToFrame flicker = FrameToFrameFlicker(record);
    if (!flicker.Measured || !flicker.Target)
        return QStringLiteral("flicker not measured: fewer than two frames to compare");
    return QStringLiteral("flicker %1 \u2192 %2 frame to frame; %3")
        .arg(Stops(*flicker.Measured), Stops(*flicker.Target), Outliers(record));
}
