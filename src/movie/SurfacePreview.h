// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pictures/PictureCodec.h"

#include <QImage>
#include <QSize>

// The preview of a picture the hidden surface already holds, so that the movie shows its preview
// without decoding the picture a second time. The image has the view's own size (the view
// stretches its picture anyway), or the picture's when that is smaller; each pixel is the mean of
// the 2x2 source pixels at the centre of the area it stands for. A null image for an empty
// picture or view.
QImage PreviewOfSurface(const BitmapPicture& picture, QSize view);
