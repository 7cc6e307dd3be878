// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/SurfacePreview.h"

#include <algorithm>
#include <vector>

namespace {
// For each of `count` preview positions, the first of the (one or two) source positions it takes.
std::vector<int> SourcePositions(int count, int sourceCount) {
    std::vector<int> positions(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        positions[static_cast<size_t>(i)] =
            std::min(sourceCount - 1, static_cast<int>((int64_t{2 * i + 1} * sourceCount) / (2 * count)));
    return positions;
}
} // namespace

QImage PreviewOfSurface(const BitmapPicture& picture, QSize view) {
    if (picture.IsEmpty() || view.isEmpty()) return {};
    const QSize size(std::min(view.width(), picture.Width), std::min(view.height(), picture.Height));
    QImage image(size, QImage::Format_RGB888);
    if (image.isNull()) return {};
    const std::vector<int> columns = SourcePositions(size.width(), picture.Width);
    const std::vector<int> rows = SourcePositions(size.height(), picture.Height);
    // At full size each pixel stands for itself. The byte offsets of both source columns of every
    // preview column are worked out once, so that the pixel loop only adds.
    const int nextColumn = size.width() < picture.Width ? 3 : 0;
    const int nextRow = size.height() < picture.Height ? 1 : 0;
    std::vector<int> left(columns.size()), right(columns.size());
    for (size_t x = 0; x < columns.size(); ++x) {
        left[x] = columns[x] * 3;
        right[x] = std::min(left[x] + nextColumn, (picture.Width - 1) * 3);
    }
    const size_t stride = static_cast<size_t>(picture.RowStride());
    const int lastRow = picture.Height - 1;
    const int width = size.width();
    for (int y = 0; y < size.height(); ++y) {
        // Source rows are stored bottom row first.
        const int top = rows[static_cast<size_t>(y)];
        const int below = std::min(lastRow, top + nextRow);
        const uint8_t* rowA = picture.Bits.data() + stride * static_cast<size_t>(lastRow - top);
        const uint8_t* rowB = picture.Bits.data() + stride * static_cast<size_t>(lastRow - below);
        uint8_t* out = image.scanLine(y);
        for (int x = 0; x < width; ++x, out += 3) {
            const uint8_t* a1 = rowA + left[static_cast<size_t>(x)];
            const uint8_t* a2 = rowA + right[static_cast<size_t>(x)];
            const uint8_t* b1 = rowB + left[static_cast<size_t>(x)];
            const uint8_t* b2 = rowB + right[static_cast<size_t>(x)];
            // Blue, green, red in the bitmap; red, green, blue in the image.
            out[0] = static_cast<uint8_t>((a1[2] + a2[2] + b1[2] + b2[2] + 2) >> 2);
            out[1] = static_cast<uint8_t>((a1[1] + a2[1] + b1[1] + b2[1] + 2) >> 2);
            out[2] = static_cast<uint8_t>((a1[0] + a2[0] + b1[0] + b2[0] + 2) >> 2);
        }
    }
    return image;
}
