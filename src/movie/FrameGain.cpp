// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/FrameGain.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// What each channel value v becomes in a pixel whose brightest channel is m: Table[m][v].
struct GainTable {
    uint8_t values[256][256];
};

void FillTable(GainTable& table, double gain) {
    for (int m = 0; m < 256; ++m) {
        const double factor = m == 0 ? gain : std::min(gain, 255.0 / m);
        for (int v = 0; v < 256; ++v)
            table.values[m][v] = static_cast<uint8_t>(std::min(255L, std::lround(v * factor)));
    }
}

void ApplyToRows(const GainTable& table, uint8_t* rows, int width, int firstRow, int endRow, int stride) {
    for (int y = firstRow; y < endRow; ++y) {
        uint8_t* pixel = rows + static_cast<std::ptrdiff_t>(stride) * y;
        uint8_t* const end = pixel + 3 * static_cast<std::ptrdiff_t>(width);
        for (; pixel != end; pixel += 3) {
            const uint8_t a = pixel[0], b = pixel[1], c = pixel[2];
            const uint8_t* values = table.values[std::max(a, std::max(b, c))];
            pixel[0] = values[a];
            pixel[1] = values[b];
            pixel[2] = values[c];
        }
    }
}

// A 24-megapixel frame takes tens of milliseconds on one core, as long as its decode; split, it
// is a few.
constexpr int MaxThreads = 8;
constexpr int64_t PixelsPerThread = 1 << 20;

} // namespace

void ApplyFrameGain(uint8_t* rows, int width, int height, int stride, double gain) {
    // Below half a step at 255, no value would change.
    if (!(gain > 0) || std::abs(gain - 1.0) * 255.0 < 0.5 || width <= 0 || height <= 0) return;
    const auto table = std::make_unique<GainTable>();
    FillTable(*table, gain);
    const int64_t pixels = int64_t{width} * height;
    const int threads = static_cast<int>(std::clamp<int64_t>(
        std::min<int64_t>(pixels / PixelsPerThread, std::thread::hardware_concurrency()), 1, MaxThreads));
    if (threads == 1) {
        ApplyToRows(*table, rows, width, 0, height, stride);
        return;
    }
    std::vector<std::jthread> workers;
    workers.reserve(static_cast<size_t>(threads));
    int started = 1;
    // Rows no thread could be had for are done here.
    try {
        for (; started < threads; ++started) {
            const int first = height * started / threads, end = height * (started + 1) / threads;
            workers.emplace_back([&table, rows, width, first, end, stride] {
                ApplyToRows(*table, rows, width, first, end, stride);
            });
        }
    } catch (const std::system_error&) {
    }
    ApplyToRows(*table, rows, width, 0, height / threads, stride);
    ApplyToRows(*table, rows, width, height * started / threads, height, stride);
}
