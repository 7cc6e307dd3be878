// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/AviErrors.h"

#include <new>

namespace vfw {

// No exception leaves the library: its callers expect result codes.
template <class Body> int32_t Guarded(Body body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return AVIERR_MEMORY;
    } catch (...) {
        return AVIERR_INTERNAL;
    }
}

} // namespace vfw
