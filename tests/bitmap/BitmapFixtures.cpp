// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/BitmapFixtures.h"

#include <QDir>
#include <QFile>

namespace bitmap_test {

// Builds the sample bitmaps the tests read, as byte vectors, and moves bytes between memory and
// disk. The two Put functions store little-endian fields through at(), so a field that would run
// past the buffer throws instead of growing it. FillInfoHeader uses them to lay the same 40-byte
// header at offset 14 of a file or offset 0 of a packed bitmap. Width, height and sizeImage are
// not checked against each other, which lets tests pair a large picture with a few pixel bytes.
void Put16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
    bytes.at(offset) = static_cast<uint8_t>(value & 0xFF);
    bytes.at(offset + 1) = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    for (size_t i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<uint8_t>((value >> (8 * i)) & 0xFF);
}

namespace {
// Signed values keep their bit pattern through the casts: a height of -3 is stored as 0xFFFFFFFD.
void FillInfoHeader(std::vector<uint8_t>& bytes, size_t at, int32_t width, int32_t height, int16_t bitCount,
                    int32_t sizeImage) {
    Put32(bytes, at + 0, 40);
    Put32(bytes, at + 4, static_cast<uint32_t>(width));
    Put32(bytes, at + 8, static_cast<uint32_t>(height));
    Put16(bytes, at + 12, 1);
    Put16(bytes, at + 14, static_cast<uint16_t>(bitCount));
    Put32(bytes, at + 16, 0);
    Put32(bytes, at + 20, static_cast<uint32_t>(sizeImage));
    Put32(bytes, at + 24, 2835);
    Put32(bytes, at + 28, 2835);
    Put32(bytes, at + 32, 0);
    Put32(bytes, at + 36, 0);
}
} // namespace

std::vector<uint8_t> BitmapFile(int32_t width, int32_t height, int16_t bitCount, int32_t sizeImage,
                                int32_t extraInfoBytes) {
    // 54 is the 14-byte file header plus the 40-byte info header; a 1024-byte colour table puts
    // the pixels at 1078. Both byte counts must be zero or more, as a negative one would wrap to a
    // huge size_t.
    const size_t offBits = 54 + static_cast<size_t>(extraInfoBytes);
    std::vector<uint8_t> bytes(offBits + static_cast<size_t>(sizeImage));
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 2, static_cast<uint32_t>(bytes.size()));
    Put32(bytes, 10, static_cast<uint32_t>(offBits));
    FillInfoHeader(bytes, 14, width, height, bitCount, sizeImage);
    for (size_t i = 54; i < offBits; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    // The value depends on the position in the file, so bytes taken from a slightly wrong offset
    // do not compare equal.
    for (size_t i = offBits; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + 5);
    return bytes;
}

std::vector<uint8_t> PackedBitmap(int32_t width, int32_t height, int16_t bitCount, int32_t sizeImage) {
    std::vector<uint8_t> bytes(40 + static_cast<size_t>(sizeImage));
    FillInfoHeader(bytes, 0, width, height, bitCount, sizeImage);
    for (size_t i = 40; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 3 + 11);
    return bytes;
}

void WriteBytes(const QString& path, const std::vector<uint8_t>& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    return {data.begin(), data.end()};
}

// System is needed because descriptors of pipes and sockets appear as links without a real target.
// Listing the folder takes a descriptor itself, so only the difference between two calls means
// anything.
int OpenDescriptorCount() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd"))
                                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                                .size());
}

} // namespace bitmap_test
