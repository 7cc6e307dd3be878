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
    // At full size each pixel stands for itself.
    const int nextColumn = size.width() < picture.Width ? 3 : 0;
    const int nextRow = size.height() < picture.Height ? 1 : 0;
    const size_t stride = static_cast<size_t>(picture.RowStride());
    const int lastRow = picture.Height - 1;
    for (int y = 0; y < size.height(); ++y) {
        // Source rows are stored bottom row first.
        const int top = rows[static_cast<size_t>(y)];
        const int below = std::min(lastRow, top + nextRow);
        const uint8_t* rowA = picture.Bits.data() + stride * static_cast<size_t>(lastRow - top);
        const uint8_t* rowB = picture.Bits.data() + stride * static_cast<size_t>(lastRow - below);
        uint8_t* out = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x, out += 3) {
            const int a = columns[static_cast<size_t>(x)] * 3;
            const int b = std::min(a + nextColumn, (picture.Width - 1) * 3);
            // Blue, green, red in the bitmap; red, green, blue in the image.
            for (int c = 0; c < 3; ++c)
                out[2 - c] =
                    static_cast<uint8_t>((rowA[a + c] + rowA[b + c] + rowB[a + c] + rowB[b + c] + 2) / 4);
        }
    }
    return image;
}
