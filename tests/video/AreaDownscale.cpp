// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/AreaDownscale.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

// Works in two passes, first along the rows and then down the columns, with the same weight
// tables. The result between them stays in doubles, so rounding happens once, at the end. All four
// sizes must be above 0.
std::vector<uint8_t> AreaDownscale(const std::vector<uint8_t>& upright, int width, int height, int toWidth,
                                   int toHeight) {
    // Lists for each target pixel the source pixels it covers and their shares, which add up to 1.
    // From 3 to 2 the step is 1.5: target 0 takes source 0 with 1 / 1.5 and source 1 with 0.5 /
    // 1.5.
    const auto weights = [](int from, int to) {
        std::vector<std::vector<std::pair<int, double>>> w(static_cast<size_t>(to));
        const double step = static_cast<double>(from) / to;
        for (int i = 0; i < to; ++i)
            for (int s = static_cast<int>(std::floor(i * step));
                 s < std::min(from, static_cast<int>(std::ceil((i + 1) * step))); ++s) {
                const double cover = std::min<double>(s + 1, (i + 1) * step) - std::max<double>(s, i * step);
                // Rounding at an edge can leave a pixel with no cover; it is dropped.
                if (cover > 0) w[static_cast<size_t>(i)].push_back({s, cover / step});
            }
        return w;
    };
    const auto across = weights(width, toWidth);
    const auto down = weights(height, toHeight);
    // Already the new width, still the old height.
    std::vector<double> rows(static_cast<size_t>(toWidth) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < toWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (const auto& [s, w] : across[static_cast<size_t>(x)])
                    sum += w * upright[(static_cast<size_t>(y) * width + s) * 3 + c];
                rows[(static_cast<size_t>(y) * toWidth + x) * 3 + c] = sum;
            }
    std::vector<uint8_t> out(static_cast<size_t>(toWidth) * toHeight * 3);
    for (int y = 0; y < toHeight; ++y)
        for (int x = 0; x < toWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (const auto& [s, w] : down[static_cast<size_t>(y)])
                    sum += w * rows[(static_cast<size_t>(s) * toWidth + x) * 3 + c];
                out[(static_cast<size_t>(y) * toWidth + x) * 3 + c] =
                    static_cast<uint8_t>(std::lround(std::clamp(sum, 0.0, 255.0)));
            }
    return out;
}
