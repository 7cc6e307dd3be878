// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pictures/PictureCodec.h"

#include <QWidget>

// pibjpg2bmp: the hidden picture surface. It holds the full-size picture a movie decodes into for
// saving as the temporary bitmap; keeping it here lets its buffers serve the next movie too.
class PictureSurface : public QWidget {
    Q_OBJECT
public:
    explicit PictureSurface(QWidget* parent = nullptr);

    BitmapPicture& Picture() { return picture_; }
    const BitmapPicture& Picture() const { return picture_; }

private:
    BitmapPicture picture_;
};
