// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/AppIcon.h"

#include <QPainter>
#include <QPixmap>

// Paints the application's icon in code, as a film strip framing a sunset, and AppIcon gathers it
// at three sizes. Later shapes cover earlier ones, so the drawing order matters.
QImage AppIconImage(int size) {
    QImage image(size, size, QImage::Format_RGB888);
    image.fill(QColor(72, 91, 71));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, size > 16);
    // Coordinates are on a 48-unit grid; at size 16 one unit is a third of a pixel.
    const double s = size / 48.0;
    // Film strip: dark band with sprocket holes top and bottom.
    p.fillRect(QRectF(0, 6 * s, size, 36 * s), QColor(30, 30, 30));
    p.setBrush(QColor(230, 230, 210));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        p.drawRect(QRectF((3 + i * 8) * s, 8 * s, 4 * s, 3 * s));
        p.drawRect(QRectF((3 + i * 8) * s, 37 * s, 4 * s, 3 * s));
    }
    // The frame: sky, sun, horizon.
    QRectF frame(5 * s, 13 * s, 38 * s, 22 * s);
    QLinearGradient sky(frame.topLeft(), frame.bottomLeft());
    sky.setColorAt(0, QColor(60, 110, 190));
    sky.setColorAt(1, QColor(240, 170, 90));
    p.fillRect(frame, sky);
    p.setBrush(QColor(255, 220, 80));
    p.drawEllipse(QPointF(30 * s, 27 * s), 6 * s, 6 * s);
    // The sun reaches down to 33, so ground drawn from 28 afterwards hides its lower part.
    p.fillRect(QRectF(frame.left(), 28 * s, frame.width(), 7 * s), QColor(154, 154, 104));
    p.end();
    return image;
}

QIcon AppIcon() {
    QIcon icon;
    for (int size : {48, 32, 16}) icon.addPixmap(QPixmap::fromImage(AppIconImage(size)));
    return icon;
}
