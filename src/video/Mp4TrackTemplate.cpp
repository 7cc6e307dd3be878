// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/Mp4TrackTemplate.h"

#include "video/AviErrors.h"
#include "video/FFmpegHandles.h"
#include "video/Mp4Boxes.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

#include <cerrno>
#include <memory>

namespace vfw {

namespace {

// The memory buffer a context writes into, freed however the template ends.
struct DynamicBuffer {
    // Set once the buffer is open, so an earlier return has nothing to free here.
    AVFormatContext* context = nullptr;
    ~DynamicBuffer() {
        if (context == nullptr || context->pb == nullptr) return;
        uint8_t* bytes = nullptr;
        // Closing hands the bytes over to the caller, who has to free them.
        avio_close_dyn_buf(context->pb, &bytes);
        av_free(bytes);
        context->pb = nullptr;
    }
};

} // namespace

// `moov` is emptied first and filled last, so it stays empty on every error.
int32_t Mp4TrackTemplate(const AVStream& stream, AVRational timeBase, std::vector<uint8_t>& moov) {
    moov.clear();
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, "mp4", nullptr) < 0 || raw == nullptr) return AVIERR_MEMORY;
    AVFormatContextUPtr context(raw);
    AVStream* copy = avformat_new_stream(context.get(), nullptr);
    if (copy == nullptr || avcodec_parameters_copy(copy->codecpar, stream.codecpar) < 0) return AVIERR_MEMORY;
    copy->time_base = timeBase;
    if (stream.metadata != nullptr && av_dict_copy(&copy->metadata, stream.metadata, 0) < 0) return AVIERR_MEMORY;

    // Declared after `context` and so destroyed before it, while the pointer it holds is still
    // valid.
    DynamicBuffer buffer;
    if (avio_open_dyn_buf(&context->pb) < 0) return AVIERR_MEMORY;
    buffer.context = context.get();
    AVDictionary* options = nullptr;
    // A fragmented file describes its track in the header, before any sample.
    av_dict_set(&options, "movflags", "empty_moov+frag_custom", 0);
    const int error = avformat_write_header(context.get(), &options);
    // avformat_write_header leaves the options it did not use in the dictionary, so it is freed
    // before the error is looked at.
    av_dict_free(&options);
    if (error < 0) return error == AVERROR(ENOMEM) ? AVIERR_MEMORY : AVIERR_BADFORMAT;
    avio_flush(context->pb);
    uint8_t* bytes = nullptr;
    // The bytes still belong to the context's buffer, and the boxes are read in place from them.
    const int size = avio_get_dyn_buf(context->pb, &bytes);
    std::vector<Mp4Box> boxes;
    if (size <= 0 || !ReadMp4Boxes(bytes, static_cast<size_t>(size), boxes)) return AVIERR_INTERNAL;
    const Mp4Box* found = FindMp4Box(boxes, "moov");
    if (found == nullptr) return AVIERR_INTERNAL;
    // Copies the box with its header, as BuildMovieBox expects, before the buffer goes away on
    // return.
    moov.assign(found->Start(), found->Start() + found->Size());
    return AVIERR_OK;
}

} // namespace vfw
