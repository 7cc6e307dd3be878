// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/FrameBrightness.h"

#include "pictures/PictureCodec.h"

#include <algorithm>

namespace {

// Fewer unclipped pixels than this share of the picture leave it without a level.
constexpr int64_t MinShareOfPixels = 100; // one in a hundred

// `red`, `green` and `blue` are the channels' byte offsets within a pixel.
std::optional<double> MeanUnclippedLuma(const uint8_t* rows, int width, int height, qsizetype stride, int red,
                                        int green, int blue) {
    int64_t sum = 0;
    int64_t counted = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* pixel = rows + stride * y;
        for (int x = 0; x < width; ++x, pixel += 3) {
            const int r = pixel[red], g = pixel[green], b = pixel[blue];
            if (std::max({r, g, b}) >= ClippedValue) continue;
            // Rec. 601 weights in 1/256.
            sum += 77 * r + 150 * g + 29 * b;
            ++counted;
        }
    }
    const int64_t pixels = int64_t{width} * height;
    if (counted == 0 || counted * MinShareOfPixels < pixels) return std::nullopt;
    return static_cast<double>(sum) / 256.0 / static_cast<double>(counted);
}

} // namespace

std::optional<double> PictureBrightness(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    if (image.format() != QImage::Format_RGB888)
        return PictureBrightness(image.convertToFormat(QImage::Format_RGB888));
    return MeanUnclippedLuma(image.constBits(), image.width(), image.height(), image.bytesPerLine(), 0, 1, 2);
}

std::optional<double> PictureBrightness(const BitmapPicture& picture) {
    if (picture.IsEmpty()) return std::nullopt;
    return MeanUnclippedLuma(picture.Bits.data(), picture.Width, picture.Height, picture.RowStride(), 2, 1,
                             0);
}
