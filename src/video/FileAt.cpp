// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/FileAt.h"

#include <cerrno>
#include <unistd.h>

namespace vfw {

// Moves whole blocks to or from a file with positional calls. Both loops keep one count of bytes
// done, which shifts the pointer, the remaining size and the offset together; a size of 0 succeeds
// without any call.
bool ReadAllAt(int fd, void* data, size_t size, int64_t offset) {
    auto* bytes = static_cast<uint8_t*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n =
            ::pread(fd, bytes + done, size - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 bytes is the end of the file; what arrived before it stays in data.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool WriteAllAt(int fd, const void* data, size_t size, int64_t offset) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n =
            ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace vfw
