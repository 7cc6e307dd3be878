// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/ScalerSource.h"

#include <cstring>
#include <unistd.h>

namespace vfw {

namespace {

// Far more than the scaler reads past a row (under 4 bytes, measured against a guard page).
constexpr size_t ReadPastEnd = 64;

size_t PageSize() {
    static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace

const uint8_t* ScalerSource::Rows(const uint8_t* data, size_t size) {
    const size_t endInPage = (reinterpret_cast<uintptr_t>(data) + size) % PageSize();
    if (endInPage != 0 && endInPage + ReadPastEnd <= PageSize()) return data;
    if (copy_.size() < size + ReadPastEnd) copy_.resize(size + ReadPastEnd);
    std::memcpy(copy_.data(), data, size);
    return copy_.data();
}

} // namespace vfw
