// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/FFmpegHandles.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace vfw {

// One side of a libswscale conversion. chroma: where a 4:2:0 format's chroma samples sit;
// unspecified leaves libswscale's own choice (the centre of each 2 x 2 block).
struct ScalerSide {
    int width = 0;
    int height = 0;
    AVPixelFormat format = AV_PIX_FMT_NONE;
    AVChromaLocation chroma = AVCHROMA_LOC_UNSPECIFIED;
};

// Null when libswscale cannot convert between the two. sourceFilter: libswscale's filter on the
// source before scaling (it takes its own copy), or null.
SwsContextUPtr MakeScaler(const ScalerSide& from, const ScalerSide& to, int flags, int threads = 1,
                          SwsFilter* sourceFilter = nullptr);

} // namespace vfw
