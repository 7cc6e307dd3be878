// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <optional>

struct BitmapPicture;

// What flicker smoothing learns of a frame's brightness: how its values spread in each colour
// channel. A change of exposure scales every value of a channel alike, and pushes the brightest
// ones into clipping: the same share of darkest values then still scales exactly, which is what
// makes frames comparable however much of them is clipped (see ComparableLevels).
//
// Kept for every frame of a movie, so it is small: counts in units of Unit pixels.
struct BrightnessProfile {
    static constexpr int Channels = 3; // red, green, blue
    std::array<std::array<uint16_t, 256>, Channels> Counts{};
    uint32_t Unit = 1;
    uint32_t Pixels = 0;

    double Count(int channel, int value) const {
        return static_cast<double>(Counts[static_cast<size_t>(channel)][static_cast<size_t>(value)]) * Unit;
    }
    // The plain mean of a channel over every pixel, 0..255.
    double ChannelMean(int channel) const;
    // The mean luma (Rec. 601) over every pixel, clipped ones included: how bright the frame looks.
    double MeanLuma() const;
    // The share of pixels whose value in `channel` is ClippedValue or more.
    double ClippedShare(int channel) const;

    bool operator==(const BrightnessProfile&) const = default;
};

// A channel value this high counts as clipped: JPEG compression spreads a blown highlight over the
// values just below 255.
inline constexpr int ClippedValue = 250;

// Luma weights of red, green and blue (Rec. 601).
inline constexpr std::array<double, BrightnessProfile::Channels> LumaWeights = {0.299, 0.587, 0.114};

// Nothing for a picture without pixels. The same picture at any scale gives nearly the same
// profile, so a small decode stands in for the frame.
std::optional<BrightnessProfile> MeasureBrightness(const QImage& image);
// The frame as the movie holds it (blue, green, red rows).
std::optional<BrightnessProfile> MeasureBrightness(const BitmapPicture& picture);

// A brightness ratio in stops of light: the pictures' values are taken as light to the power 1/2.2,
// so doubling the light raises a value by 2^(1/2.2).
double StopsOfLight(double valueRatio);
