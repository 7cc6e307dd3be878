// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

class QWidget;

// The classic dialog face where it is installed, else the nearest metric-compatible sans-serif.
QFont WindowFont(double pointSize, bool bold = false);

// The layout is fixed in size, but the faces a desktop has differ in width: a fixed text that
// would not fit its control is set a little smaller until it does.
void FitTextToWidth(QWidget* control, const QString& text, int padding);
// `font`, a little smaller where `text` would not fit `width` pixels in it (6 points at least).
QFont FittedFont(QFont font, const QString& text, int width);
