// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlickerFigures.h"

#include "movie/FrameBrightness.h"

#include <algorithm>
#include <cmath>

// Reduces frames to mean levels and clipped shares, then measures how a smoothed sequence differs
// from its truth and its pictures. LookOf turns the pixel rows of one frame into a FrameLook, and
// Judge takes three lists of them, matched by index. Brightness errors and ramps are compared in
// stops, the flash and the gains as ratios of luma. The ramp and flash figures stay 0 unless the
// scene names such frames.
FrameLook LookOf(const uint8_t* rows, int width, int height, long stride, int pixelBytes, int red, int green,
                 int blue) {
    FrameLook look;
    double sums[3] = {0, 0, 0};
    long clipped = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* pixel = rows + stride * y;
        for (int x = 0; x < width; ++x, pixel += pixelBytes) {
            const int r = pixel[red], g = pixel[green], b = pixel[blue];
            sums[0] += r;
            sums[1] += g;
            sums[2] += b;
            if (std::max({r, g, b}) >= ClippedValue) ++clipped;
        }
    }
    const double pixels = static_cast<double>(width) * height;
    for (int c = 0; c < 3; ++c)
        look.channels[static_cast<size_t>(c)] = sums[c] / pixels;
    look.luma = 0.299 * look.channels[0] + 0.587 * look.channels[1] + 0.114 * look.channels[2];
    look.clipped = static_cast<double>(clipped) / pixels;
    return look;
}

namespace {

// Luma is held at 0.5 or more, so a black frame counts as a very dark one and 0 never reaches
// StopsOfLight.
double Stops(const FrameLook& look) {
    return StopsOfLight(std::max(look.luma, 0.5));
}

// Compares the steps between frames, not the levels, so a constant offset costs nothing. With a
// flat truth, seen frames at 0, 0.2 and 0 stops give two errors of 0.2 and a mean of 0.2.
double FrameToFrameError(const std::vector<FrameLook>& truth, const std::vector<FrameLook>& seen) {
    double sum = 0;
    for (size_t i = 1; i < truth.size(); ++i)
        sum += std::abs((Stops(seen[i]) - Stops(seen[i - 1])) - (Stops(truth[i]) - Stops(truth[i - 1])));
    return truth.size() > 1 ? sum / static_cast<double>(truth.size() - 1) : 0;
}

// `end` is exclusive, and the range must hold at least one frame because the sum is divided by its
// length.
double MeanStops(const std::vector<FrameLook>& looks, size_t first, size_t end) {
    double sum = 0;
    for (size_t i = first; i < end; ++i)
        sum += Stops(looks[i]);
    return sum / static_cast<double>(end - first);
}

// Where the levels, from the first plateau's to the last's, pass the middle: a fraction of a frame.
double MiddleCrossing(const std::vector<FrameLook>& looks, const FlickerScene& scene) {
    const size_t n = looks.size();
    const double high = MeanStops(looks, 0, static_cast<size_t>(scene.rampStart));
    const double low = MeanStops(looks, static_cast<size_t>(scene.rampEnd) + 1, n);
    const double middle = (high + low) / 2;
    for (size_t i = 1; i < n; ++i) {
        // A sign change between two neighbours marks the crossing, and a straight line between
        // them gives the fraction: a = 0.4 at frame 29 and b = -0.1 at frame 30 give 29 + 0.4 /
        // 0.5 = 29.8.
        const double a = Stops(looks[i - 1]) - middle, b = Stops(looks[i]) - middle;
        if ((a > 0) != (b > 0) && a != b) return static_cast<double>(i - 1) + a / (a - b);
    }
    return 0;
}

} // namespace

FlickerFigures Judge(const FlickerScene& scene, const std::vector<FrameLook>& truth,
                     const std::vector<FrameLook>& pictures, const std::vector<FrameLook>& smoothed) {
    FlickerFigures f;
    const size_t n = std::min({truth.size(), pictures.size(), smoothed.size()});
    if (n < 2) return f;
    f.flickerBefore = FrameToFrameError(truth, pictures);
    f.flickerAfter = FrameToFrameError(truth, smoothed);
    if (scene.rampStart > 0) {
        // The plateaus away from the corners, where a window sees the ramp.
        const auto size = [&](const std::vector<FrameLook>& looks) {
            return MeanStops(looks, 0, static_cast<size_t>(scene.rampStart) - 4) -
                   MeanStops(looks, static_cast<size_t>(scene.rampEnd) + 5, n);
        };
        // A truth of 2.0 stops smoothed to 1.9 gives -0.05.
        f.rampSize = size(smoothed) / size(truth) - 1;
        f.rampLag = MiddleCrossing(smoothed, scene) - MiddleCrossing(truth, scene);
    }
    if (scene.flashFrame >= 0) {
        const size_t k = static_cast<size_t>(scene.flashFrame);
        double around = 0;
        int counted = 0;
        // Up to four frames on either side, cut off at the ends of the sequence: flash frame 30 of
        // 60 is compared with 26 to 29 and 31 to 34.
        for (size_t j = k >= 4 ? k - 4 : 0; j <= std::min(n - 1, k + 4); ++j) {
            if (j == k) continue;
            around += smoothed[j].luma;
            ++counted;
            f.neighboursMoved =
                std::max(f.neighboursMoved, std::abs(smoothed[j].luma / pictures[j].luma - 1));
        }
        f.flashOff = smoothed[k].luma / (around / counted) - 1;
    }
    for (size_t i = 0; i < n; ++i) {
        // The gain is what the smoothing did to the whole frame. With a gain of 1.1, a red mean of
        // 100 should become 110; if it is 112, the colour has shifted by 2 levels.
        const double gain = smoothed[i].luma / pictures[i].luma;
        f.mostGainOff = std::max(f.mostGainOff, std::abs(gain - 1));
        for (size_t c = 0; c < 3; ++c)
            f.colourShift =
                std::max(f.colourShift, std::abs(smoothed[i].channels[c] - pictures[i].channels[c] * gain));
        f.clippedOverTruth = std::max(f.clippedOverTruth, smoothed[i].clipped - truth[i].clipped);
        f.clippedOverPictures = std::max(f.clippedOverPictures, smoothed[i].clipped - pictures[i].clipped);
    }
    return f;
}
