// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/PreviewImage.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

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

bool PreviewImage::event(QEvent* event) {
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
    painter.drawImage(rect(), picture_);
}
