// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vfw {

struct JpegBytes {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Joins baseline JPEGs of horizontal strips of one picture into one JPEG of the whole picture.
// The strips come from one compressor with the same settings (width, tables, sampling), every
// strip but the last holding `restartInterval` MCUs; the joined picture is `height` rows high,
// and a restart marker separates the entropy-coded data of consecutive strips, which is what
// makes each strip decodable on its own. False when a strip is not laid out as expected or the
// strips' headers differ in more than their height (nothing useful is in `joined` then).
bool JoinJpegStrips(const std::vector<JpegBytes>& strips, int height, int restartInterval,
                    std::vector<uint8_t>& joined);

} // namespace vfw
