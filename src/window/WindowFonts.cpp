// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/WindowFonts.h"

#include <QFontMetrics>
#include <QWidget>

// Builds the window's sans-serif font from a fallback list of families and shrinks a control's
// font until a fixed text fits the room it has.
QFont WindowFont(double pointSize, bool bold) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

void FitTextToWidth(QWidget* control, const QString& text, int padding) {
    control->setFont(FittedFont(control->font(), text, control->width() - padding));
}

QFont FittedFont(QFont font, const QString& text, int width) {
    constexpr double smallest = 6.0;
    // Quarter-point steps take 8 points down to 6 in eight rounds at most; a text still too wide
    // there stays too wide.
    while (QFontMetrics(font).horizontalAdvance(text) > width && font.pointSizeF() > smallest)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    return font;
}
