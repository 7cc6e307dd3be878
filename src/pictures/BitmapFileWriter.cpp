// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/PictureCodec.h"

#include "platform/NativeNames.h"
#include "platform/RuntimeError.h"
#include "platform/UniqueFd.h"

#include <QFile>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

constexpr uint32_t FileHeaderSize = 14;
constexpr uint32_t InfoHeaderSize = 40;
constexpr uint32_t PixelsPerMetre = 2835; // 72 dots per inch

class HeaderWriter {
public:
    explicit HeaderWriter(uint8_t* out) : out_(out) {}
    void U16(uint16_t v) {
        for (int i = 0; i < 2; ++i)
            *out_++ = static_cast<uint8_t>(v >> (8 * i));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            *out_++ = static_cast<uint8_t>(v >> (8 * i));
    }

private:
    uint8_t* out_;
};

std::array<uint8_t, FileHeaderSize + InfoHeaderSize> BitmapHeaders(const BitmapPicture& picture,
                                                                   uint32_t pixelBytes) {
    std::array<uint8_t, FileHeaderSize + InfoHeaderSize> headers{};
    HeaderWriter w(headers.data());
    w.U16(0x4D42); // "BM"
    w.U32(FileHeaderSize + InfoHeaderSize + pixelBytes);
    w.U16(0);
    w.U16(0);
    w.U32(FileHeaderSize + InfoHeaderSize);
    w.U32(InfoHeaderSize);
    w.U32(static_cast<uint32_t>(picture.Width));
    w.U32(static_cast<uint32_t>(picture.Height)); // positive: bottom row first
    w.U16(1);                                     // planes
    w.U16(24);                                    // bits per pixel
    w.U32(0);                                     // uncompressed
    w.U32(pixelBytes);
    w.U32(PixelsPerMetre);
    w.U32(PixelsPerMetre);
    w.U32(0); // colours used
    w.U32(0); // important colours
    return headers;
}

[[noreturn]] void RaiseWriteError(int err) {
    Raise(ErrorNumberFromErrno(err));
}

void WriteAll(int fd, iovec* parts, int count) {
    while (count > 0) {
        const ssize_t written = writev(fd, parts, count);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) RaiseWriteError(errno);
        size_t left = static_cast<size_t>(written);
        while (count > 0 && left >= parts->iov_len) {
            left -= parts->iov_len;
            ++parts;
            --count;
        }
        if (count > 0) {
            parts->iov_base = static_cast<uint8_t*>(parts->iov_base) + left;
            parts->iov_len -= left;
        }
    }
}

} // namespace

void SavePictureAsBitmap(const BitmapPicture& picture, const QString& path) {
    const uint64_t pixelBytes64 =
        static_cast<uint64_t>(picture.RowStride()) * static_cast<uint64_t>(picture.Height);
    if (picture.IsEmpty() || picture.Width < 0 || picture.Height < 0 || picture.Bits.size() < pixelBytes64)
        Raise(ErrNo::InvalidPropertyValue);
    if (pixelBytes64 > UINT32_MAX - FileHeaderSize - InfoHeaderSize) Raise(ErrNo::InvalidPropertyValue);
    const uint32_t pixelBytes = static_cast<uint32_t>(pixelBytes64);

    // No O_TRUNC: the file is checked first, then overwritten in place and cut to length. O_NOFOLLOW
    // keeps a link planted at the path from redirecting the write; O_NONBLOCK keeps a fifo from
    // blocking the open.
    const int fd = open(NativeName(path).constData(),
                        O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) Raise(errno == ELOOP || errno == ENXIO ? ErrNo::PathFileAccess : ErrorNumberFromErrno(errno));
    UniqueFd file(fd);
    struct stat st {};
    if (fstat(fd, &st) != 0) RaiseWriteError(errno);
    // Someone else's file at our path is not ours to fill with the user's pictures, nor is a file
    // with another name somewhere else: the pictures would reach it through that name.
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink > 1) Raise(ErrNo::PathFileAccess);

    auto headers = BitmapHeaders(picture, pixelBytes);
    iovec parts[2] = {{headers.data(), headers.size()},
                      {const_cast<uint8_t*>(picture.Bits.data()), pixelBytes}};
    WriteAll(fd, parts, 2);
    const off_t length = static_cast<off_t>(headers.size()) + pixelBytes;
    if (st.st_size > length && ftruncate(fd, length) != 0) RaiseWriteError(errno);
    if (file.Close() != 0) RaiseWriteError(errno);
}
