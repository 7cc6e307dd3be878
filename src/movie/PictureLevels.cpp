// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/PictureLevels.h"

#include "movie/FrameBrightness.h"
#include "pictures/PictureCodec.h"
#include "platform/RuntimeError.h"

#include <new>

// Turns a failed decode or a lack of memory into a default PictureLevel, whose Decoded is false,
// so neither reaches the caller as an exception.
PictureLevel DecodedPictureLevels::Measure(const QString& path) {
    try {
        const QImage image = LoadPictureForView(path, LevelDecodeView);
        return {true, image.size(), MeasureBrightness(image)};
    } catch (const RuntimeError&) {
        return {};
    } catch (const std::bad_alloc&) {
        return {};
    }
}

// Has to use the same view as Measure.
QSize DecodedPictureLevels::MeasuredSize(QSize full) const {
    return ViewDecodeSize(full, LevelDecodeView);
}
