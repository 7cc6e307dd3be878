// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

// Bytes that end right where an unreadable page begins: a read past their end faults at once,
// where an ordinary allocation would hand back the heap's slack without complaint.
class GuardedBuffer {
public:
    GuardedBuffer(const uint8_t* bytes, size_t size) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t dataPages = (size + page - 1) / page;
        mappedSize_ = (dataPages + 1) * page;
        void* mapped = mmap(nullptr, mappedSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) return;
        mapped_ = static_cast<uint8_t*>(mapped);
        mprotect(mapped_ + dataPages * page, page, PROT_NONE);
        data_ = mapped_ + dataPages * page - size;
        std::memcpy(data_, bytes, size);
    }
    ~GuardedBuffer() {
        if (mapped_ != nullptr) munmap(mapped_, mappedSize_);
    }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    const uint8_t* Data() const { return data_; }

private:
    uint8_t* mapped_ = nullptr;
    uint8_t* data_ = nullptr;
    size_t mappedSize_ = 0;
};
