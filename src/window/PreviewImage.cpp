// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/PreviewImage.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

// Holds one picture and paints it scaled and centred in the widget. SetPicture stores the image
// and schedules a paint, which paintEvent serves by asking PictureRect for the target; Refresh
// forces that paint immediately. Tooltip and double-click events become signals and then go on to
// QWidget.
PreviewImage::PreviewImage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::NoFocus);
}

void PreviewImage::SetPicture(QImage picture) {
    picture_ = std::move(picture);
    update();
    emit PictureChanged();
}

void PreviewImage::Refresh() { repaint(); }

QSize PreviewImage::ViewSize() const {
    const qreal ratio = devicePixelRatioF();
    // Rounded up, so a fractional ratio never gives a size short of the area: 101 wide at 1.25 is
    // 126.25, hence 127.
    return QSize(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
}

QRect PreviewImage::PictureRect(QSize picture, QSize area) {
    if (picture.isEmpty() || area.isEmpty()) return QRect(QPoint(0, 0), area);
    const QSize fitted = picture.scaled(area, Qt::KeepAspectRatio);
    // Half the spare room goes on each side: a 400x300 picture in a 1000x600 area scales to
    // 800x600 and starts at (100, 0).
    return QRect(QPoint((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2), fitted);
}

bool PreviewImage::event(QEvent* event) {
    // Emitted before the base class handles the event, so a directly connected slot can still set
    // the tooltip that QWidget then shows.
    if (event->type() == QEvent::ToolTip) emit ToolTipWanted();
    return QWidget::event(event);
}

void PreviewImage::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit DoubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}

void PreviewImage::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(PictureRect(picture_.size(), size()), picture_);
}
