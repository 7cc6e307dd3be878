// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/FFmpegHandles.h"

extern "C" {
#include <libavutil/error.h>
}

namespace vfw {

static_assert(FFmpegEndOfFile == AVERROR_EOF);
static_assert(NoTimestamp == AV_NOPTS_VALUE);

void AVFormatContextDeleter::operator()(AVFormatContext* context) const {
    if (context == nullptr) return;
    // I/O of the caller's own (AVFMT_FLAG_CUSTOM_IO) is the caller's to close.
    if (context->pb != nullptr && (context->flags & AVFMT_FLAG_CUSTOM_IO) == 0 &&
        (context->oformat == nullptr || (context->oformat->flags & AVFMT_NOFILE) == 0))
        avio_closep(&context->pb);
    avformat_free_context(context);
}

std::string FFmpegErrorText(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_make_error_string(text, sizeof text, error);
    return text;
}

} // namespace vfw
