// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ListSettingsLines.h"

#include "window/SettingsLines.h"

namespace {
// Translates the list order to and from one settings line, sharing the prefix, name and values
// between reader and writer so that both agree.
const QString Prefix = QStringLiteral("List.");
const QString OrderName = QStringLiteral("Order");
const QString ByTime = QStringLiteral("time");
const QString ByName = QStringLiteral("name");
} // namespace

bool ReadListSettingsLine(const QString& line, bool& byCaptureTime) {
    const std::optional<NamedSetting> setting = NamedSettingOf(line, Prefix);
    if (!setting) return false;
    // Another name under the prefix still counts as the list's line, so it returns true but
    // changes nothing.
    if (setting->name.compare(OrderName, Qt::CaseInsensitive) != 0) return true;
    if (setting->value.compare(ByTime, Qt::CaseInsensitive) == 0) byCaptureTime = true;
    if (setting->value.compare(ByName, Qt::CaseInsensitive) == 0) byCaptureTime = false;
    return true;
}

QString ListSettingsLinesOf(bool byCaptureTime) {
    return byCaptureTime ? NamedSettingLine(Prefix, OrderName, ByTime) : QString();
}
