/*
 * Repairs a cut-off AVI file in place. It steps through the RIFF chunks to the "movi" list, then
 * from chunk to chunk inside it until one would run past the end of the file, cuts there and
 * rewrites the two sizes that cover the cut. Reads and writes carry their own offsets, so no file
 * position is shared. Failures end the work silently, as the caller gets no result.
 */
#include "platform/vfw/MovieRepair.h"

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vfw {

namespace {

struct ChunkHeader {
    char id[4];
    uint32_t size;
};

bool ReadAt(int fd, int64_t offset, void* into, size_t size) {
    // A short read counts as a failure, so callers never see a half-filled buffer.
    return pread(fd, into, size, offset) == static_cast<ssize_t>(size);
}

uint32_t LittleEndian32(const uint8_t* b) {
    return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

bool ReadChunk(int fd, int64_t offset, ChunkHeader& chunk) {
    uint8_t raw[8];
    if (!ReadAt(fd, offset, raw, sizeof raw)) return false;
    std::memcpy(chunk.id, raw, 4);
    chunk.size = LittleEndian32(raw + 4);
    return true;
}

void WriteSize(int fd, int64_t offset, uint64_t size) {
    const uint32_t v = static_cast<uint32_t>(size);
    const uint8_t raw[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                            static_cast<uint8_t>(v >> 24)};
    (void)!pwrite(fd, raw, sizeof raw, offset);
}

// The offset of the "movi" list's header, or -1.
int64_t FindMovieList(int fd, int64_t fileSize) {
    // The first chunk follows 12 bytes: "RIFF", its size and the form type.
    for (int64_t pos = 12; pos + 12 <= fileSize;) {
        ChunkHeader chunk;
        char type[4];
        if (!ReadChunk(fd, pos, chunk) || !ReadAt(fd, pos + 8, type, 4)) return -1;
        if (std::memcmp(chunk.id, "LIST", 4) == 0 && std::memcmp(type, "movi", 4) == 0) return pos;
        if (chunk.size == 0) return -1;
        pos += 8 + chunk.size + (chunk.size & 1);
    }
    return -1;
}

} // namespace

void CutBackToLastWholeChunk(const std::string& path) {
    // O_NOFOLLOW refuses a symbolic link as the last component, so a link's target is not cut.
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return;
    struct stat st {};
    char riff[4];
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !ReadAt(fd, 0, riff, 4) || std::memcmp(riff, "RIFF", 4) != 0) {
        close(fd);
        return;
    }
    const int64_t fileSize = st.st_size;
    const int64_t movi = FindMovieList(fd, fileSize);
    if (movi < 0) {
        close(fd);
        return;
    }
    // The list's own size may still be the placeholder the header was written with: the chunks
    // themselves are what counts.
    int64_t pos = movi + 12;
    while (pos + 8 <= fileSize) {
        ChunkHeader chunk;
        if (!ReadChunk(fd, pos, chunk)) break;
        // Chunks are padded to an even length, which the size does not count. One at 1000 with
        // size 501 ends at 1000 + 8 + 501 + 1 = 1510; in a file of 1400 bytes the cut falls at
        // 1000.
        const int64_t end = pos + 8 + chunk.size + (chunk.size & 1);
        if (end > fileSize) break;
        pos = end;
    }
    if (pos < fileSize) {
        if (ftruncate(fd, pos) == 0) {
            // A size leaves out the 8 bytes of its own id and size field. With the list at 300 and
            // the cut at 1000, "movi" gets 692 and RIFF 992. Both are written only once the cut
            // has succeeded.
            WriteSize(fd, movi + 4, static_cast<uint64_t>(pos - movi - 8));
            WriteSize(fd, 4, static_cast<uint64_t>(pos - 8));
        }
    }
    close(fd);
}

} // namespace vfw
