// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "movie/FlickerRecord.h"

#include <QByteArray>
#include <QString>

// The record of a movie's flicker smoothing as comma-separated values, one line a frame under a
// header: frame, picture, measured level, target level, gain, outlier (1 or 0). Levels are the
// 0..255 brightness of the frame (empty for a frame without one); the picture is quoted where its
// name holds a comma, a quote or a line break.
QByteArray FlickerReportText(const FlickerRecord& record);

// Writes the report to `path`, all of it or nothing; empty on success, else why it failed.
QString WriteFlickerReport(const QString& path, const FlickerRecord& record);
