// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "movie/FrameBrightness.h"

#include <QImage>
#include <algorithm>
#include <cmath>

// A frame all of one grey: its comparable level is that value.
inline BrightnessProfile GreyProfile(int value, uint16_t pixels = 100) {
    BrightnessProfile profile;
    profile.Pixels = pixels;
    for (auto& channel : profile.Counts)
        channel[static_cast<size_t>(value)] = pixels;
    return profile;
}

// The same scene at another exposure: every value scaled by `gain`, and clipped at white as a
// camera clips, each channel on its own.
inline QImage Exposed(const QImage& scene, double gain) {
    QImage out = scene.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < out.height(); ++y) {
        uint8_t* row = out.scanLine(y);
        for (int x = 0; x < out.width() * 3; ++x)
            row[x] = static_cast<uint8_t>(std::min(255L, std::lround(row[x] * gain)));
    }
    return out;
}

// A landscape under a bright sky: the upper rows from mid grey up to nearly white, the lower ones
// darker and varied, every value a little different so that no two exposures round alike.
inline QImage SkyScene(int width = 160, int height = 120) {
    QImage scene(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = scene.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const bool sky = y < height / 2;
            const double t = static_cast<double>(x) / width;
            const int base = sky ? 170 + static_cast<int>(80 * t) + y % 5 : 40 + (x * 7 + y * 13) % 90;
            row[3 * x] = static_cast<uint8_t>(std::min(255, sky ? base - 10 : base + 10));
            row[3 * x + 1] = static_cast<uint8_t>(std::min(255, base));
            row[3 * x + 2] = static_cast<uint8_t>(std::min(255, sky ? base + 5 : base - 20));
        }
    }
    return scene;
}
