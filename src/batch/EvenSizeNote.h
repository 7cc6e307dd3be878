// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/CompressionChoice.h"

#include <QString>

// What the compression dialog says under a compressor that pads odd sizes, for the command line.

// For the help: which of this build's compressors round an odd frame width or height up to even;
// empty when none does.
QString EvenSizeHelp();
// For a movie whose first picture is `firstPicture`: the sentence when this compressor rounds that
// movie's frame size up, empty otherwise (or when the picture cannot be read; the movie says so).
QString EvenSizeNote(const CompressionChoice& compression, const QString& firstPicture);
