#include "movie/FrameGain.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Fixed point with 16 fraction bits: a gain of 4 times 255 stays well within 32 bits.
constexpr int FractionBits = 16;
constexpr double One = 1 << FractionBits;

} // namespace

void ApplyFrameGain(uint8_t* rows, int width, int height, int stride, double gain) {
    // Below half a step at 255, no value would change.
    if (!(gain > 0) || std::abs(gain - 1.0) * 255.0 < 0.5) return;
    // The factor for a pixel whose brightest channel is m.
    std::array<int32_t, 256> factor{};
    for (int m = 0; m < 256; ++m)
        factor[static_cast<size_t>(m)] =
            static_cast<int32_t>(std::lround(One * (m == 0 ? gain : std::min(gain, 255.0 / m))));
    constexpr int32_t half = 1 << (FractionBits - 1);
    for (int y = 0; y < height; ++y) {
        uint8_t* pixel = rows + static_cast<std::ptrdiff_t>(stride) * y;
        for (int x = 0; x < width; ++x, pixel += 3) {
            const int32_t f = factor[std::max({pixel[0], pixel[1], pixel[2]})];
            for (int c = 0; c < 3; ++c)
                pixel[c] =
                    static_cast<uint8_t>(std::min<int32_t>(255, (pixel[c] * f + half) >> FractionBits));
        }
    }
}
