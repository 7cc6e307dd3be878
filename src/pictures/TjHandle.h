// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <turbojpeg.h>

// TurboJPEG handles and library-allocated buffers, freed by the library's own functions.
struct TjHandleDeleter {
    void operator()(void* handle) const {
        if (handle) tjDestroy(handle);
    }
};
using TjHandleUPtr = std::unique_ptr<void, TjHandleDeleter>;

struct TjBufferDeleter {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};
using TjBufferUPtr = std::unique_ptr<unsigned char, TjBufferDeleter>;
