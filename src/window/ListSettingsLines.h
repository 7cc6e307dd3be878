// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The list's order as a settings line after the three classic ones, "List.Order=time", written only
// when the list is ordered by capture time: a file from a user who never chose keeps the classic
// lines, and a reader of those passes the line by (it names no folder, is not the error-checking
// word and does not begin with "fps").

// Applies a line "List.Order=<time|name>" (name and value in any letter case) to `byCaptureTime`
// and says whether the line was one of the list's; another value leaves the order as it was.
bool ReadListSettingsLine(const QString& line, bool& byCaptureTime);

// The line for the order, ended by CR LF; nothing for name order.
QString ListSettingsLinesOf(bool byCaptureTime);
