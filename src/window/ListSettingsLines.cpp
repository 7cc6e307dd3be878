// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ListSettingsLines.h"

namespace {
const QString Prefix = QStringLiteral("List.");
const QString OrderName = QStringLiteral("Order");
const QString ByTime = QStringLiteral("time");
const QString ByName = QStringLiteral("name");
} // namespace

bool ReadListSettingsLine(const QString& line, bool& byCaptureTime) {
    if (!line.startsWith(Prefix, Qt::CaseInsensitive)) return false;
    const qsizetype equals = line.indexOf('=');
    if (equals < 0) return true;
    const QString name = line.mid(Prefix.size(), equals - Prefix.size()).trimmed();
    const QString value = line.mid(equals + 1).trimmed();
    if (name.compare(OrderName, Qt::CaseInsensitive) != 0) return true;
    if (value.compare(ByTime, Qt::CaseInsensitive) == 0) byCaptureTime = true;
    if (value.compare(ByName, Qt::CaseInsensitive) == 0) byCaptureTime = false;
    return true;
}

QString ListSettingsLinesOf(bool byCaptureTime) {
    return byCaptureTime ? Prefix + OrderName + '=' + ByTime + QStringLiteral("\r\n") : QString();
}
