// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

// A file opened for reads or writes at byte offsets, closed when the object goes.
class BinaryFile {
public:
    enum class Mode {
        Read,  // the file must exist
        Write, // created when missing; an existing file is written over from its start, never shortened
    };

    BinaryFile() = default;
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
    ~BinaryFile();

    // Returns 0 on success or the run-time error number of the failure (70 for no permission).
    // Never blocks on a fifo or device.
    int Open(const QString& path, Mode mode);
    bool IsOpen() const { return fd_ >= 0; }
    void Close();

    // Length of an open regular file; raises a run-time error for anything else.
    int64_t Length() const;
    // Reads exactly `count` bytes at `offset`; raises error 62 when the file ends first and the
    // mapped error for a failing read.
    void ReadAt(void* into, size_t count, int64_t offset) const;
    // Writes all `count` bytes at `offset`; false when any of them could not be written.
    bool WriteAt(const void* from, size_t count, int64_t offset) const;

private:
    int fd_ = -1;
};
