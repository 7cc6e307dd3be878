// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

// The reference downscale: each pixel of the smaller picture the mean of the area of the larger one
// it covers, partly covered pixels by their share, channel by channel. Both pictures tightly packed
// BGR, top row first.
std::vector<uint8_t> AreaDownscale(const std::vector<uint8_t>& upright, int width, int height, int toWidth,
                                   int toHeight);
