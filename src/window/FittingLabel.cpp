// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/FittingLabel.h"

#include "window/WindowFonts.h"

#include <QFontMetrics>
#include <QPainter>

// Measures the text anew at each paint, so a changed text, font or width needs no cached size.
// Text that fits is left to QLabel; wider text is drawn here.
void FittingLabel::paintEvent(QPaintEvent* event) {
    const QRect room = contentsRect();
    if (QFontMetrics(font()).horizontalAdvance(text()) <= room.width()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(FittedFont(font(), text(), room.width()));
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(room, static_cast<int>(alignment()) | Qt::TextSingleLine, text());
}
