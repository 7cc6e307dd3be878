// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/WindowFonts.h"

#include <QFontMetrics>
#include <QWidget>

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
    QFont font = control->font();
    const int room = control->width() - padding;
    constexpr double smallest = 6.0;
    while (QFontMetrics(font).horizontalAdvance(text) > room && font.pointSizeF() > smallest)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    control->setFont(font);
}
