// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/WindowPlace.h"

#include <QRegularExpression>

namespace {
// Reads and writes the settings line for the window's place. The reader ignores letter case and
// white space around the value, so the CR LF that the writer adds does not disturb it.
const QString Prefix = QStringLiteral("Window.Geometry=");
const QString Maximized = QStringLiteral("maximized");
} // namespace

std::optional<WindowPlace> WindowPlaceOfLine(const QString& line) {
    if (!line.startsWith(Prefix, Qt::CaseInsensitive)) return std::nullopt;
    // Far beyond any desktop, and small enough that no sum of them overflows.
    static const QRegularExpression value(
        QStringLiteral("^(-?[0-9]{1,6}),(-?[0-9]{1,6}),([0-9]{1,5})x([0-9]{1,5})(?:,(maximized))?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = value.match(line.mid(Prefix.size()).trimmed());
    if (!match.hasMatch()) return std::nullopt;
    const QSize size(match.captured(3).toInt(), match.captured(4).toInt());
    // The pattern lets zeros through, so 10,10,0x600 matches but is refused here for its zero
    // width.
    if (size.isEmpty()) return std::nullopt;
    // The fifth group is empty when the line has no maximized suffix, which makes the flag false.
    return WindowPlace{QPoint(match.captured(1).toInt(), match.captured(2).toInt()), size,
                       !match.captured(5).isEmpty()};
}

QString WindowPlaceLineOf(const WindowPlace& place) {
    return Prefix +
           QStringLiteral("%1,%2,%3x%4").arg(place.position.x()).arg(place.position.y()).arg(place.size.width()).arg(
               place.size.height()) +
           (place.maximized ? ',' + Maximized : QString()) + QStringLiteral("\r\n");
}
