// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// Shared by the fuzz targets: one QApplication on the offscreen platform, and a scratch file.
void EnsureApplication();
// Writes the bytes to one scratch file per process and returns its path.
QString WriteScratchFile(const uint8_t* data, size_t size, const char* suffix);
inline QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}
