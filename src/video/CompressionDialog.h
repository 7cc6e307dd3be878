// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/CompressionChoice.h"

class IBrightnessSource;

#include <QString>
#include <cstdint>
#include <vector>

// The compression-options dialog the video file library shows, as an interface so tests can answer it.
struct CompressorOffer {
    uint32_t fccHandler = 0; // FourCC the library knows the compressor by
    QString name;            // e.g. "Full Frames (Uncompressed)"
    bool hasQuality = false;
    bool hasKeyFrames = false;
    bool hasDataRate = false;
    bool roundsSizeUpToEven = false; // an odd width or height becomes one pixel larger
};

class ICompressionDialog {
public:
    virtual ~ICompressionDialog() = default;
    // Modal. `choice` arrives preselected and carries the answer out. `dialogFlags` are the flags
    // the program passed (1: offer the key-frame interval, 2: offer the data rate). True on OK.
    virtual bool Choose(const std::vector<CompressorOffer>& offered, uint32_t dialogFlags,
                        CompressionChoice& choice) = 0;
    // What the dialog's brightness strip plots while flicker smoothing is chosen in it, from the
    // next Choose on; null (the start) shows no strip. The source outlives its use here: the caller
    // sets null before it goes.
    virtual void ShowBrightnessOf(IBrightnessSource* /*source*/) {}
};
