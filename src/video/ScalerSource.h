// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vfw {

// The caller's rows as libswscale may read them. Its readers of 24-bit pixels load a 32-bit word
// per pixel, so they read a byte or more past the last pixel in memory: past the end of the
// caller's frame. Such a read cannot fault while it stays inside the page the frame ends in; a
// frame that ends too close to the end of its page is copied into a buffer with room after it.
class ScalerSource {
public:
    // `data` itself, or a copy of its `size` bytes; valid until the next call.
    const uint8_t* Rows(const uint8_t* data, size_t size);

private:
    std::vector<uint8_t> copy_;
};

} // namespace vfw
