// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/ScalerContext.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace vfw {

namespace {

// Builds a ready libswscale context from two picture descriptions. MakeScaler sets every option by
// name, leaves chroma positions to SetChroma, and only then initialises the context.
bool SetChroma(SwsContext* s, const char* horizontal, const char* vertical, AVChromaLocation chroma) {
    if (chroma == AVCHROMA_LOC_UNSPECIFIED) return true;
    int x = 0;
    int y = 0;
    // Positions come in 1/256 of a luma pixel: AVCHROMA_LOC_LEFT gives x 0 and y 128.
    if (avcodec_enum_to_chroma_pos(&x, &y, chroma) < 0) return false;
    return av_opt_set_int(s, horizontal, x, 0) >= 0 && av_opt_set_int(s, vertical, y, 0) >= 0;
}

} // namespace

SwsContextUPtr MakeScaler(const ScalerSide& from, const ScalerSide& to, int flags, int threads,
                          SwsFilter* sourceFilter) {
    SwsContextUPtr scaler(sws_alloc_context());
    SwsContext* s = scaler.get();
    // The options must all be in place before sws_init_context, which reads them; the chain stops
    // at the first failure, and the owning pointer then frees the half-made context.
    if (s == nullptr || av_opt_set_int(s, "srcw", from.width, 0) < 0 ||
        av_opt_set_int(s, "srch", from.height, 0) < 0 ||
        av_opt_set_int(s, "src_format", from.format, 0) < 0 || av_opt_set_int(s, "dstw", to.width, 0) < 0 ||
        av_opt_set_int(s, "dsth", to.height, 0) < 0 || av_opt_set_int(s, "dst_format", to.format, 0) < 0 ||
        av_opt_set_int(s, "sws_flags", flags, 0) < 0 || av_opt_set_int(s, "threads", threads, 0) < 0 ||
        !SetChroma(s, "src_h_chr_pos", "src_v_chr_pos", from.chroma) ||
        !SetChroma(s, "dst_h_chr_pos", "dst_v_chr_pos", to.chroma) || sws_init_context(s, sourceFilter, nullptr) < 0)
        return nullptr;
    return scaler;
}

} // namespace vfw
