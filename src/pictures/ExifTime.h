// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pictures/CaptureTime.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

// The capture time in a JPEG's EXIF block (the APP1 segment "Exif"): DateTimeOriginal with its
// sub-seconds and offset, else DateTimeDigitized with theirs, else DateTime with theirs. Outside
// bytes, read with every offset and count checked: a damaged block is no time.

struct ExifTimeReading {
    // The best time the bytes given hold.
    std::optional<CaptureTime> time;
    // Above the bytes given: the file's bytes up to here may hold a better one (the block reaches
    // further). 0 when the reading is final.
    size_t wantedBytes = 0;
};

// Reads the time from the first `size` bytes of a file.
ExifTimeReading ReadExifTime(const uint8_t* data, size_t size);

// The capture time of the picture at `path`, from the first few kilobytes of the file (more only
// when the EXIF block reaches further); nothing for a file that has none, is damaged or cannot
// be read.
std::optional<CaptureTime> ReadCaptureTime(const QString& path);
