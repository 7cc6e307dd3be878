// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// How close a movie's frames come to the pictures it was made from, as a photographer would judge
// it: in RGB, against the pictures as the program decodes them, the movie decoded by libavcodec and
// brought to RGB with exact rounding (a player's own conversion would add an error of its own).
struct MovieQuality {
    int frames = 0;
    double bytes = 0;            // the frames' data, without the container
    double psnr = 0;             // dB, over every frame and channel
    double ssim = 0;             // mean of the three channels' SSIM (8 x 8 windows)
    double bias[3] = {0, 0, 0};  // R, G, B: mean of decoded minus picture, in levels
    QString error;               // empty when measured

    double BytesPerFrame() const { return frames > 0 ? bytes / frames : 0; }
    double WorstBias() const;
};

// A JPEG file decoded as the program decodes its pictures into BGR rows: top row first and tightly
// packed, or as a bitmap's (bottom row first, each padded to 4 bytes). A little room follows the
// last row. False when it does not decode.
bool DecodeJpegFile(const QString& path, bool asBitmap, int& width, int& height, int& rowStride,
                    std::vector<uint8_t>& pixels);

// Frame i of `movie` against pictures[i] (JPEG files), for every frame the movie holds.
MovieQuality MeasureMovieQuality(const QString& movie, const QStringList& pictures);
