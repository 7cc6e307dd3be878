// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/CompressionChoice.h"
#include "video/MovieContainer.h"

#include <QString>
#include <cstdint>
#include <optional>

// A run of picture numbers, from 1, both ends included.
struct PictureRange {
    int32_t first = 0;
    int32_t last = 0;
    bool operator==(const PictureRange&) const = default;
};

// Everything a movie made from the command line is made with.
struct BatchChoices {
    QString outputPath; // absolute
    vfw::MovieContainer container = vfw::MovieContainer::Avi; // from the name's ending
    QString folder;     // absolute, the folder whose pictures become the frames
    int32_t framesPerSecond = 15;
    // The compressor, its quality, the frame size and flicker smoothing, as the compression
    // dialog would be answered.
    CompressionChoice compression;
    int16_t everyNth = 1; // 1: every picture
    std::optional<PictureRange> range;
    bool reverse = false;
    bool validate = true; // decode each picture while listing and leave out those that fail
    bool byCaptureTime = false; // the list in the order the pictures were taken, not by name
    bool overwrite = false;
    bool quiet = false;
    // Where the record of flicker smoothing goes, one line a frame (absolute); empty for none.
    QString flickerReport;
    bool operator==(const BatchChoices&) const = default;
};
