// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/FrameBrightness.h"

#include "pictures/PictureCodec.h"

#include <algorithm>
#include <cmath>

namespace {

// Counts how often each value 0..255 occurs per colour channel and packs the counts into a small
// profile, from which means, luma and clipped share are later derived. Both MeasureBrightness
// overloads end in Profile and differ only in the channel offsets they pass. This exponent turns
// ratios of pixel values into ratios of light for StopsOfLight.
constexpr double Gamma = 2.2;

// `red`, `green` and `blue` are the channels' byte offsets within a pixel.
std::optional<BrightnessProfile> Profile(const uint8_t* rows, int width, int height, qsizetype stride,
                                         int red, int green, int blue) {
    if (width <= 0 || height <= 0) return std::nullopt;
    std::array<std::array<uint32_t, 256>, BrightnessProfile::Channels> counts{};
    for (int y = 0; y < height; ++y) {
        const uint8_t* pixel = rows + stride * y;
        for (int x = 0; x < width; ++x, pixel += 3) {
            ++counts[0][pixel[red]];
            ++counts[1][pixel[green]];
            ++counts[2][pixel[blue]];
        }
    }
    BrightnessProfile profile;
    profile.Pixels = static_cast<uint32_t>(int64_t{width} * height);
    uint32_t largest = 0;
    for (const auto& channel : counts)
        largest = std::max(largest, *std::max_element(channel.begin(), channel.end()));
    // Rounded up so that the largest count fits 16 bits: 200000 gives Unit 4 and is stored as
    // 50000.
    profile.Unit = std::max<uint32_t>(1, (largest + UINT16_MAX - 1) / UINT16_MAX);
    // Rounding loses rare values (with Unit 4, a count of 1 becomes 0), so the stored counts need
    // not add up to Pixels; the means and shares therefore divide by their own totals.
    for (size_t c = 0; c < counts.size(); ++c)
        for (size_t v = 0; v < 256; ++v)
            profile.Counts[c][v] = static_cast<uint16_t>(std::lround(double(counts[c][v]) / profile.Unit));
    return profile;
}

} // namespace

double BrightnessProfile::ChannelMean(int channel) const {
    double sum = 0, total = 0;
    for (int v = 0; v < 256; ++v) {
        sum += v * Count(channel, v);
        total += Count(channel, v);
    }
    return total > 0 ? sum / total : 0;
}

double BrightnessProfile::MeanLuma() const {
    double luma = 0;
    for (int c = 0; c < Channels; ++c)
        luma += LumaWeights[static_cast<size_t>(c)] * ChannelMean(c);
    return luma;
}

double BrightnessProfile::ClippedShare(int channel) const {
    double clipped = 0, total = 0;
    for (int v = 0; v < 256; ++v) {
        total += Count(channel, v);
        if (v >= ClippedValue) clipped += Count(channel, v);
    }
    // A channel without counts is reported as wholly clipped, which also avoids dividing by zero.
    return total > 0 ? clipped / total : 1;
}

std::optional<BrightnessProfile> MeasureBrightness(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    // Converting first fixes three bytes a pixel in red, green, blue order; the second call then
    // goes straight to Profile.
    if (image.format() != QImage::Format_RGB888)
        return MeasureBrightness(image.convertToFormat(QImage::Format_RGB888));
    return Profile(image.constBits(), image.width(), image.height(), image.bytesPerLine(), 0, 1, 2);
}

std::optional<BrightnessProfile> MeasureBrightness(const BitmapPicture& picture) {
    if (picture.IsEmpty()) return std::nullopt;
    return Profile(picture.Bits.data(), picture.Width, picture.Height, picture.RowStride(), 2, 1, 0);
}

double StopsOfLight(double valueRatio) {
    // A value ratio of 2 is 2.2 stops; below 1 the result is negative.
    return Gamma * std::log2(valueRatio);
}
