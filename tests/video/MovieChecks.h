// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/MovieProbe.h"
#include "video/RiffWalker.h"
#include "video/TestBitmaps.h"

#include <string>
#include <vector>

// Mean absolute difference per byte between a decoded frame region and the expected pixels.
// `decoded` is one frame of decodedWidth x rows, top row first; the expected frame may be
// narrower and shorter (a padded size).
double MeanFrameError(const QByteArray& decoded, size_t frameIndex, int decodedWidth, int decodedHeight,
                      const std::vector<uint8_t>& expected, int width, int height);

// Empty when every index of the file points at exactly its frames: idx1 at the first movie
// list's frames, each ix## at its own list's, the super index at each ix##. Else what is wrong.
std::string IndexMismatch(const AviLayout& layout);
// The key-frame flags of the file's frames in order, as its indexes give them (the standard
// indexes of an OpenDML file, else idx1).
std::vector<bool> IndexedKeyFrames(const AviLayout& layout);

// The layout or an ADD_FAILURE.
AviLayout LayoutOf(const std::string& path);
ProbedMovie ProbeOf(const std::string& path);
QByteArray DecodedOf(const std::string& path);
