// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/CompressorNames.h"

#include "video/Compressors.h"

namespace {
// Translates between command-line names and compressor handlers through one fixed table, searched
// in either direction. The list of available names joins that table with what the video library
// reports, so a name can be known here and still not be offered.
struct NamedCompressor {
    const char* name;
    uint32_t handler;
};

constexpr NamedCompressor Names[] = {
    {"full", vfw::FullFramesHandler},   {"mjpeg", vfw::MakeFourCC("MJPG")},
    {"mpeg4", vfw::MakeFourCC("XVID")}, {"h264", vfw::MakeFourCC("H264")},
    {"ffv1", vfw::MakeFourCC("FFV1")},  {"huffyuv", vfw::MakeFourCC("HFYU")},
};
} // namespace

std::optional<uint32_t> CompressorNamed(const QString& name) {
    for (const NamedCompressor& n : Names)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) return n.handler;
    return std::nullopt;
}

QString CompressorName(uint32_t handler) {
    for (const NamedCompressor& n : Names)
        if (n.handler == handler) return QLatin1String(n.name);
    return {};
}

QStringList AvailableCompressorNames() {
    QStringList names;
    // The library's list is the outer loop because its order decides the result's; compressors
    // missing from the table drop out.
    for (const vfw::Compressor& c : vfw::AvailableCompressors())
        for (const NamedCompressor& n : Names)
            if (n.handler == c.Handler) names << QLatin1String(n.name);
    return names;
}
