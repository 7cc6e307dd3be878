// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

// imgPreview: shows its picture as large as its area allows, in the picture's own proportions and
// centred; where they differ from the area's, the window shows beside it. Pictures are best given
// at ViewSize, so that they are drawn pixel for pixel on a screen of any density.
class PreviewImage : public QWidget {
    Q_OBJECT
public:
    explicit PreviewImage(QWidget* parent = nullptr);

    // A null image clears the view.
    void SetPicture(QImage picture);
    const QImage& Picture() const { return picture_; }
    bool HasPicture() const { return !picture_.isNull(); }
    // Paints at once, not at the next pass of the event loop.
    void Refresh();
    // The area in the screen's own pixels.
    QSize ViewSize() const;
    // Where a picture of that size is drawn in an area of that size.
    static QRect PictureRect(QSize picture, QSize area);

signals:
    // Every SetPicture, whether or not the picture differs.
    void PictureChanged();
    void DoubleClicked();
    // The pointer rests on the picture: the tooltip is wanted now, and can be set in answer.
    void ToolTipWanted();

protected:
    bool event(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};
