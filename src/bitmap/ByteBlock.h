// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// An owned block of bytes that may not exist yet. Resizing to the length it already has keeps the
// allocation, so reading frame after frame of one size allocates once.
class ByteBlock {
public:
    bool Exists() const { return data_ != nullptr; }
    uint8_t* Data() { return data_.get(); }
    const uint8_t* Data() const { return data_.get(); }
    size_t Size() const { return size_; }

    // Makes the block exactly `size` bytes (size > 0); the contents are undefined afterwards.
    // Raises error 7 when the memory cannot be had; the block then no longer exists.
    void Resize(size_t size);
    void Release();

private:
    std::unique_ptr<uint8_t[]> data_;
    size_t size_ = 0;
};
