// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "movie/FrameBrightness.h"

#include <QSize>
#include <QString>
#include <optional>
#include <vector>

// What flicker smoothing learns of a picture from a small decode.
struct PictureLevel {
    bool Decoded = false; // false: the picture would not decode (or its file not read)
    QSize Size;           // of the small decode
    std::optional<BrightnessProfile> Brightness;
};

// Measures the brightness of the pictures ahead of a movie's frame loop from small decodes, so
// the loop knows the level of its next frames without decoding them in full out of turn.
class PictureLevels {
public:
    virtual ~PictureLevels() = default;
    // The pictures that will be measured next, nearest first, in place of those named before; a
    // source may start on them early.
    virtual void Expect(const std::vector<QString>& /*paths*/) {}
    // Never raises: a failure is a picture that did not decode, and the frame loop meets the
    // error itself when the picture's turn comes.
    virtual PictureLevel Measure(const QString& path) = 0;
    // The size a picture of `full` size is measured at.
    virtual QSize MeasuredSize(QSize full) const = 0;
};

// Decodes on the caller's thread, when asked, at the smallest scale the decoder offers.
class DecodedPictureLevels : public PictureLevels {
public:
    PictureLevel Measure(const QString& path) override;
    QSize MeasuredSize(QSize full) const override;
};

// The view a small decode for measuring is made for: the decoder's smallest scale for camera
// pictures, and more than enough pixels for a mean.
inline constexpr QSize LevelDecodeView(64, 64);
