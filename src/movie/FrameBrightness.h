// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <cstdint>
#include <optional>

struct BitmapPicture;

// A frame's brightness for flicker smoothing: the mean luma (0..255) of its pixels that are not
// clipped. A clipped highlight stays white whatever the exposure, so counting it would make a
// brighter frame look less bright than it is, and no gain could bring it back in line anyway.
// Nothing when almost the whole picture is clipped (or it has no pixels): such a frame has no
// level to compare.

// The same pictures at any scale give nearly the same figure, so a small decode stands in for the
// frame.
std::optional<double> PictureBrightness(const QImage& image);
// The frame as the movie holds it (blue, green, red rows).
std::optional<double> PictureBrightness(const BitmapPicture& picture);

// A pixel this bright in any of its channels counts as clipped.
inline constexpr int ClippedValue = 250;
