// SPDX-License-Identifier: GPL-3.0-or-later
#include "marking/PreviewLabel.h"

#include "window/LabelColour.h"

#include <QLabel>

void ShowMarkInLabel(QLabel* label, bool marked, std::optional<int> pictureNumber) {
    // The colour goes first, so the new text never shows in the old colour.
    SetTextColour(label, marked ? QColor(0, 0, 0) : QColor(255, 0, 0));
    QString text = marked ? QStringLiteral("Press Space to UNMARK this picture")
                          : QStringLiteral("Press Space to MARK this picture");
    if (pictureNumber) text += QStringLiteral(" (%1)").arg(*pictureNumber);
    label->setText(text);
}
