#pragma once

#include "platform/PictureCodec.h"

#include <QWidget>

// pibjpg2bmp: the hidden picture surface that holds one full-size decoded picture for saving as
// the temporary bitmap.
class PictureSurface : public QWidget {
    Q_OBJECT
public:
    explicit PictureSurface(QWidget* parent = nullptr);

    // Decodes the picture at full size; on failure the previous picture stays.
    void LoadPicture(const QString& path);
    void SavePicture(const QString& path) const;
    const BitmapPicture& Picture() const { return picture_; }

private:
    BitmapPicture picture_;
};
