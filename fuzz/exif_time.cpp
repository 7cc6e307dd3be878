// SPDX-License-Identifier: GPL-3.0-or-later
// The capture-time reader on arbitrary bytes as a file's start: a time or none, never a read
// beyond the bytes given, and the file reader's answer the same as the reading of those bytes.
#include "FuzzSupport.h"
#include "pictures/ExifTime.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly `size` bytes of their own, so that the sanitizer catches a read one byte beyond.
    const std::vector<uint8_t> bytes(data, data + size);
    const ExifTimeReading reading = ReadExifTime(bytes.data(), bytes.size());
    if (reading.wantedBytes != 0 && reading.wantedBytes <= size) std::abort();
    if (reading.time) {
        const CaptureTime& t = *reading.time;
        if (t.Microseconds < 0 || t.Microseconds > 999'999) std::abort();
        if (t.OffsetSeconds && (*t.OffsetSeconds < -14 * 3600 || *t.OffsetSeconds > 14 * 3600)) std::abort();
        (void)CaptureTimeText(t);
    }
    // Read in steps from a file, the answer is the same as that of all its bytes at once.
    if (ReadCaptureTime(WriteScratchFile(data, size, ".jpg")) != reading.time) std::abort();
    return 0;
}
