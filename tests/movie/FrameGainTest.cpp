// SPDX-License-Identifier: GPL-3.0-or-later
// One gain applied to a frame's pixels: clamped without a colour shift.
#include "movie/FrameGain.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Pixel = std::array<uint8_t, 3>;

Pixel WithGain(Pixel pixel, double gain) {
    ApplyFrameGain(pixel.data(), 1, 1, 3, gain);
    return pixel;
}

TEST(FrameGain, ScalesEveryChannelAlikeAndStopsAtWhiteWithoutAColourShift) {
    struct Case {
        Pixel in;
        double gain;
        Pixel out;
    };
    const Case cases[] = {
        {{100, 50, 20}, 2.0, {200, 100, 40}},
        {{100, 51, 21}, 0.5, {50, 26, 11}},      // rounded to the nearest
        {{200, 120, 40}, 2.0, {255, 153, 51}},   // as far as the brightest channel allows
        {{40, 220, 100}, 1.5, {46, 255, 116}},   // whichever channel that is
        {{255, 255, 255}, 3.0, {255, 255, 255}}, // a clipped highlight stays
        {{255, 10, 10}, 1.2, {255, 10, 10}},
        {{255, 255, 255}, 0.8, {204, 204, 204}}, // and darkens like the rest
        {{0, 0, 0}, 4.0, {0, 0, 0}},
        {{0, 0, 1}, 4.0, {0, 0, 4}},
        {{90, 90, 90}, 1.001, {90, 90, 90}}, // too small a change to show
    };
    for (const Case& c : cases) {
        const Pixel out = WithGain(c.in, c.gain);
        EXPECT_EQ(out, c.out) << int(c.in[0]) << "," << int(c.in[1]) << "," << int(c.in[2]) << " x "
                              << c.gain;
    }
}

TEST(FrameGain, TouchesOnlyThePixelsOfEachRow) {
    // Two rows of two pixels, each row padded to 8 bytes.
    std::vector<uint8_t> rows = {10, 20, 30, 40, 50, 60, 0xAA, 0xBB, 70, 80, 90, 100, 110, 120, 0xCC, 0xDD};
    ApplyFrameGain(rows.data(), 2, 2, 8, 2.0);
    const std::vector<uint8_t> expected = {20,  40,  60,  80,  100, 120, 0xAA, 0xBB,
                                           140, 160, 180, 200, 220, 240, 0xCC, 0xDD};
    EXPECT_EQ(rows, expected);
}

TEST(FrameGain, AGainOfOneChangesNoByte) {
    std::vector<uint8_t> rows(3 * 256);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> before = rows;
    ApplyFrameGain(rows.data(), 256, 1, 3 * 256, 1.0);
    EXPECT_EQ(rows, before);
}

TEST(FrameGain, ALargeFrameComesOutAsEveryRowAlone) {
    // Large enough to be shared out between threads, with padded rows of varied pixels.
    const int width = 2501, height = 1700, stride = 7504;
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * height);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    std::vector<uint8_t> expected = rows;
    for (int y = 0; y < height; ++y)
        ApplyFrameGain(expected.data() + static_cast<size_t>(stride) * y, width, 1, stride, 1.7);

    ApplyFrameGain(rows.data(), width, height, stride, 1.7);

    EXPECT_TRUE(rows == expected);
}

} // namespace
