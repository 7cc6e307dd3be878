// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/LabelColour.h"

#include <QLabel>

// Works on WindowText, the palette role a label draws its text in; the other roles stay as they
// are.
void SetTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QColor TextColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }
