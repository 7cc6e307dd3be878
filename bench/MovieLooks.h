// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FlickerFigures.h"

#include <QString>
#include <vector>

// Every frame of a movie, decoded by FFmpeg and turned into RGB, as the flicker table looks at it;
// empty when the movie cannot be read.
std::vector<FrameLook> MovieLooks(const QString& movie);

// Every picture of a folder (IMG_*.jpg, in name order), decoded as the movie decodes it.
std::vector<FrameLook> PictureLooks(const QString& folder);
