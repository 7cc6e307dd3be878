// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace bitmap_test {

// Bytes of a bitmap file: 14-byte file header, 40-byte info header, `extraInfoBytes` bytes of
// colour table (patterned), then `sizeImage` pixel bytes (patterned differently). bfOffBits is
// 54 + extraInfoBytes; bfSize the total.
std::vector<uint8_t> BitmapFile(int32_t width, int32_t height, int16_t bitCount, int32_t sizeImage,
                                int32_t extraInfoBytes = 0);

// A packed bitmap: the 40-byte info header followed by the pixel bytes.
std::vector<uint8_t> PackedBitmap(int32_t width, int32_t height, int16_t bitCount, int32_t sizeImage);

void Put16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value);
void Put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);

void WriteBytes(const QString& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const QString& path);

// Open file descriptors of this process, to prove a file was closed.
int OpenDescriptorCount();

} // namespace bitmap_test
