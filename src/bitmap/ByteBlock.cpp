// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/ByteBlock.h"

#include "platform/RuntimeError.h"

#include <new>

void ByteBlock::Resize(size_t size) {
    if (data_ && size == size_) return;
    // Let go of the old block first: two frame-sized blocks at once could be what fails.
    Release();
    // Not value-initialised: the caller fills every byte, and clearing 70 MB per frame is waste.
    data_.reset(new (std::nothrow) uint8_t[size]);
    if (!data_) Raise(ErrNo::OutOfMemory);
    size_ = size;
}

void ByteBlock::Release() {
    data_.reset();
    size_ = 0;
}
