#pragma once

#include "vfw/MovieProbe.h"
#include "vfw/RiffWalker.h"
#include "vfw/TestBitmaps.h"

#include <string>
#include <vector>

// Mean absolute difference per byte between a decoded frame region and the expected pixels.
// `decoded` is one frame of decodedWidth x rows, top row first; the expected frame may be
// narrower and shorter (a padded size).
double MeanFrameError(const QByteArray& decoded, size_t frameIndex, int decodedWidth, int decodedHeight,
                      const std::vector<uint8_t>& expected, int width, int height);

// The layout or an ADD_FAILURE.
AviLayout LayoutOf(const std::string& path);
ProbedMovie ProbeOf(const std::string& path);
QByteArray DecodedOf(const std::string& path);
