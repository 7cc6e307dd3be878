// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/OutlineShape.h"

#include <QPainter>

// Draws a bare rectangle in color_, repainting when the colour changes.
OutlineShape::OutlineShape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void OutlineShape::SetBorderColor(const QColor& color) {
    color_ = color;
    update();
}

void OutlineShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(color_, 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past its rectangle: at width 100, 99 keeps the right
    // edge on column 99.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
