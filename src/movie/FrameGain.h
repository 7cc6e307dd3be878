// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Brightens or darkens a frame of 24-bit pixels (three channel bytes each, in any order) by one
// gain. Where the gain would push a channel past white, the pixel is scaled only as far as its
// brightest channel allows, so every pixel keeps the ratio of its channels: no colour shift, and
// a clipped highlight stays as it was. A gain that changes no value leaves the frame untouched.
void ApplyFrameGain(uint8_t* rows, int width, int height, int stride, double gain);
