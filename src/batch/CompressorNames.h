// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The short names the command line gives the video library's compressors.

// The compressor's FourCC for a name (any letter case); empty for a name it does not know.
std::optional<uint32_t> CompressorNamed(const QString& name);
// The name of the compressor with that FourCC; empty for one without a name.
QString CompressorName(uint32_t handler);
// The names of the compressors this build can write, in the compression dialog's order.
QStringList AvailableCompressorNames();
