// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "movie/FlickerGain.h"

#include <span>
#include <vector>

struct BrightnessProfile;

// Flicker smoothing of frames known by their brightness profiles (null for a gap): the frame at
// `centre` measured against the others on a share comparable across them all, then fitted (see
// FitFlicker). `frames` holds the frames around it in movie order, as far as twice the window's
// radius either side.
FlickerFit FitFrameFlicker(std::span<const BrightnessProfile* const> frames, size_t centre);

// The fit of every frame of a whole sequence.
std::vector<FlickerFit> PlanFlicker(std::span<const BrightnessProfile* const> frames);
