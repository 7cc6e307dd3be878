// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

class QLabel;

// A label's text colour (the preview label turns red for an unmarked picture).
void SetTextColour(QLabel* label, const QColor& colour);
QColor TextColour(const QLabel* label);
