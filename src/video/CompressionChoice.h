// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The whole choice of the compression-options dialog, as plain data: what the program keeps
// between runs and what a command line can give without the dialog.

// The movie's frame size. The values are stable (they may be stored); Fit* scale every frame
// down to fit within the box, keeping the aspect ratio (see FitFrameSize).
enum class FrameSizeFit : int32_t {
    SameAsPictures = 0,
    Fit3840x2160 = 1,
    Fit2560x1440 = 2,
    Fit1920x1080 = 3,
    Fit1280x720 = 4,
};

// What the compression dialog offers for a key-frame interval or a data rate never set, until the
// user turns them on.
constexpr int32_t SuggestedKeyFrameEvery = 15;
constexpr int32_t SuggestedBytesPerSecond = 2048 * 1024;

struct CompressionChoice {
    uint32_t fccHandler = 0;    // the compressor's FourCC ("DIB " for Full Frames)
    int32_t quality = 7500;     // 0..10000
    int32_t keyFrameEvery = 0;  // 0: every frame a key frame
    int32_t bytesPerSecond = 0; // 0: no data rate limit
    bool useKeyFrameEvery = false;
    bool useDataRate = false;
    FrameSizeFit frameSize = FrameSizeFit::SameAsPictures;
    // Recorded only: the program's movie pipeline evens out the frames' brightness.
    bool smoothFlicker = false;

    bool operator==(const CompressionChoice&) const = default;
};
