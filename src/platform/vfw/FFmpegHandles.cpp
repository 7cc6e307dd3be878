/*
 * Releases FFmpeg format contexts, turns FFmpeg error codes into text, and checks at compile time
 * that the header's own constants equal FFmpeg's.
 */
#include "platform/vfw/FFmpegHandles.h"

extern "C" {
#include <libavutil/error.h>
}

namespace vfw {

static_assert(FFmpegEndOfFile == AVERROR_EOF);
static_assert(NoTimestamp == AV_NOPTS_VALUE);

// avformat_free_context does not close `pb`, so it is closed first, except for formats that do
// their own I/O (AVFMT_NOFILE).
void AVFormatContextDeleter::operator()(AVFormatContext* context) const {
    if (context == nullptr) return;
    if (context->pb != nullptr &&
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
