// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/MovieMuxer.h"

#include "video/AviErrors.h"
#include "video/AviHeaderLayout.h"
#include "video/MovieRepair.h"

extern "C" {
#include <libavcodec/codec_desc.h>
#include <libavutil/dict.h>
#include <libavutil/mathematics.h>
}

#include <cerrno>

namespace vfw {

namespace {

// What finishing the file still writes, per frame and once: an idx1 entry (16 bytes) and an
// OpenDML standard index entry (8), the index chunks' headers and super-index entries.
constexpr int64_t IndexBytesPerFrame = 24;
constexpr int64_t IndexBytesOnce = 4096;

} // namespace

int32_t MovieMuxer::Create(const std::string& path, MovieContainer container, bool replace,
                           std::unique_ptr<MovieMuxer>& muxer) {
    std::unique_ptr<MovieMuxer> created(new MovieMuxer);
    AVFormatContext* raw = nullptr;
    const char* format = container == MovieContainer::Mp4 ? "mp4" : "avi";
    int error = avformat_alloc_output_context2(&raw, nullptr, format, nullptr);
    if (error < 0 || raw == nullptr) return AVIERR_MEMORY;
    created->context_.reset(raw);
    if (container == MovieContainer::Mp4) created->mp4_ = std::make_unique<Mp4Layout>();
    created->emptyPacket_.reset(av_packet_alloc());
    if (created->emptyPacket_ == nullptr) return AVIERR_MEMORY;
    if (int32_t result = MovieFileOutput::Open(path, replace, created->output_); result != AVIERR_OK)
        return result;
    created->context_->pb = created->output_->Io();
    created->context_->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Not having it yet is no failure here: the first frame asks again and fails if it must.
    created->output_->Reserve(IndexBytesOnce);
    MovieMuxer* self = created.get();
    created->output_->SetCut([self](int fd, const std::vector<bool>& keyFrames) { return self->Cut(fd, keyFrames); });
    muxer = std::move(created);
    return AVIERR_OK;
}

AVStream* MovieMuxer::VideoStream(AVRational positionBase) {
    if (started_ || failed_ || finished_) return nullptr;
    if (stream_ == nullptr) {
        stream_ = avformat_new_stream(context_.get(), nullptr);
        if (stream_ == nullptr) return nullptr;
    } else {
        AVCodecParameters* blank = avcodec_parameters_alloc();
        if (blank == nullptr) return nullptr;
        const int error = avcodec_parameters_copy(stream_->codecpar, blank);
        avcodec_parameters_free(&blank);
        if (error < 0) return nullptr;
    }
    positionBase_ = positionBase;
    stream_->time_base = positionBase;
    stream_->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    return stream_;
}

bool MovieMuxer::WantsGlobalHeader() const {
    return (context_->oformat->flags & AVFMT_GLOBALHEADER) != 0;
}

int32_t MovieMuxer::Start(bool bottomUpRgb) {
    if (stream_ == nullptr || started_ || finished_) return AVIERR_INTERNAL;
    if (!streamName_.empty()) av_dict_set(&stream_->metadata, "title", streamName_.c_str(), 0);
    AVDictionary* options = nullptr;
    if (mp4_) {
        // MP4 names the codec by its sample entry, not by an AVI FourCC.
        stream_->codecpar->codec_tag = 0;
        if (int32_t result = mp4_->Prepare(*stream_, positionBase_, expectedPositions_); result != AVIERR_OK)
            return result;
        av_dict_set_int(&options, "moov_size", mp4_->RoomBytes(), 0);
    } else {
        // Without this the muxer declares raw RGB top-down; our rows come as the caller stores them.
        av_dict_set(&options, "flipped_raw_rgb", bottomUpRgb ? "1" : "0", 0);
    }
    const int error = avformat_write_header(context_.get(), &options);
    av_dict_free(&options);
    if (error < 0) {
        failed_ = true;
        return error == AVERROR(ENOMEM) ? AVIERR_MEMORY : AVIERR_FILEWRITE;
    }
    if (mp4_) {
        // Without its room the file can take no index: it goes like a header that failed.
        int32_t result = AVIERR_FILEWRITE;
        const int64_t headerEnd = avio_tell(output_->Io());
        if (output_->Flush()) output_->PatchFile([&](int fd) { return (result = mp4_->Begin(fd, headerEnd)) == AVIERR_OK; });
        if (result != AVIERR_OK) {
            failed_ = true;
            return result;
        }
    }
    started_ = true;
    const AVCodecDescriptor* codec = avcodec_descriptor_get(stream_->codecpar->codec_id);
    intraOnly_ = codec != nullptr && (codec->props & AV_CODEC_PROP_INTRA_ONLY) != 0;
    // The header stays in the buffer until the first frame; frames need no copy into it.
    output_->WriteBlocksDirectly();
    return AVIERR_OK;
}

int32_t MovieMuxer::StoreFormatImageSize(uint32_t imageSize) {
    if (!started_ || failed_) return AVIERR_INTERNAL;
    // The header goes to the file now rather than with the first frame, so it can be patched there.
    if (!output_->Flush()) {
        failed_ = true;
        return AVIERR_FILEWRITE;
    }
    constexpr int64_t ImageSizeOffset = 20; // biSizeImage within the BITMAPINFOHEADER
    const bool patched = output_->PatchFile([imageSize](int fd) {
        AviHeaderLayout layout;
        if (!ReadAviHeaderLayout(fd, layout) || layout.StreamFormat.Size < 40) return false;
        return WriteUInt32At(fd, layout.StreamFormat.Data() + ImageSizeOffset, imageSize);
    });
    if (!patched) {
        failed_ = true;
        return AVIERR_FILEWRITE;
    }
    return AVIERR_OK;
}

void MovieMuxer::Stamp(int64_t position, AVPacket& packet) const {
    packet.stream_index = stream_->index;
    packet.pts = packet.dts = av_rescale_q(position, positionBase_, stream_->time_base);
    packet.duration = av_rescale_q(1, positionBase_, stream_->time_base);
}

int32_t MovieMuxer::WriteOne(int64_t position, AVPacket& packet) {
    // No frame reaches the file without room held back for its index entries: a disk that fills
    // up stops the movie here, with the room to finish the frames before.
    if (!output_->Reserve(IndexBytesOnce + IndexBytesPerFrame * (packetsSent_ + 1))) {
        failed_ = true;
        return AVIERR_FILEWRITE;
    }
    // As the muxer flags it in the index; known here in case the index has to be made afresh.
    output_->NoteFrame(intraOnly_ || (packet.flags & AV_PKT_FLAG_KEY) != 0);
    ++packetsSent_;
    Stamp(position, packet);
    // av_write_frame leaves the packet (and a non-refcounted one's data) to us.
    if (av_write_frame(context_.get(), &packet) < 0) {
        failed_ = true;
        return AVIERR_FILEWRITE;
    }
    nextPosition_ = position + 1;
    return AVIERR_OK;
}

int32_t MovieMuxer::WriteSample(int64_t position, AVPacket& packet) {
    AVIOContext* io = output_->Io();
    const bool keyFrame = (packet.flags & AV_PKT_FLAG_KEY) != 0;
    const int64_t offset = avio_tell(io);
    Stamp(position, packet);
    // Out to the file at once, so that the layout knows which samples are whole there: H.264
    // reaches it in another form (lengths before its units instead of start codes), so the size
    // is what the file took.
    if (av_write_frame(context_.get(), &packet) < 0 || !output_->Flush()) {
        failed_ = true;
        return AVIERR_FILEWRITE;
    }
    const int64_t size = avio_tell(io) - offset;
    if (size <= 0 || size > INT64_C(0xFFFFFFFF)) {
        failed_ = true;
        return AVIERR_FILEWRITE;
    }
    // With the file's lock: a run that ends at once indexes what is whole there.
    output_->PatchFile([&](int) {
        mp4_->Add(Mp4Sample{position, offset, static_cast<uint32_t>(size), keyFrame});
        return true;
    });
    nextPosition_ = position + 1;
    packetWritten_ = true;
    return AVIERR_OK;
}

int32_t MovieMuxer::WriteAt(int64_t position, AVPacket& packet) {
    if (!started_ || finished_) return AVIERR_INTERNAL;
    if (failed_) return AVIERR_FILEWRITE;
    if (position < nextPosition_) return AVIERR_BADPARAM;
    if (mp4_) return WriteSample(position, packet);
    // The muxer fills gaps itself only after its first packet; doing it here covers a movie
    // whose first positions are empty as well. Those depend on no earlier frame: they are key
    // frames, so the movie starts with one whatever the compressor.
    const bool leading = !packetWritten_;
    while (nextPosition_ < position) {
        av_packet_unref(emptyPacket_.get());
        if (leading) emptyPacket_->flags = AV_PKT_FLAG_KEY;
        if (int32_t result = WriteOne(nextPosition_, *emptyPacket_); result != AVIERR_OK) return result;
    }
    const int32_t result = WriteOne(position, packet);
    if (result == AVIERR_OK) packetWritten_ = true;
    return result;
}

int32_t MovieMuxer::Finish() {
    if (finished_) return end_.Result;
    finished_ = true;
    int32_t result = failed_ ? AVIERR_FILEWRITE : AVIERR_OK;
    if (!started_) {
        // Nothing a player could open ever reached the file (a cancelled dialog, a refused format,
        // a header that could not be written): an empty or half-headed file is only litter.
        context_->pb = nullptr;
        end_ = output_->Discard();
        end_.Result = result;
        return result;
    }
    // The held-back room is what the index is written into, by the trailer or by the repair.
    output_->GiveBackReserve();
    if (mp4_) {
        // The muxer's own trailer would index every packet it was given, also one that failed to
        // reach the file; the layout indexes those that are whole there, as a cut does.
        context_->pb = nullptr;
        end_ = output_->End(result != AVIERR_OK);
    } else {
        if (av_write_trailer(context_.get()) < 0) result = AVIERR_FILEWRITE;
        context_->pb = nullptr;
        // After a failed write the trailer writes nothing more; the repair finishes what reached
        // the disk instead.
        end_ = result != AVIERR_OK ? output_->End(true) : output_->End(false, nextPosition_);
    }
    if (end_.Result == AVIERR_OK) end_.Result = result;
    return end_.Result;
}

int64_t MovieMuxer::Cut(int fd, const std::vector<bool>& keyFrames) const {
    if (mp4_) return mp4_->Finish(fd) ? mp4_->Positions() : -1;
    int64_t kept = -1;
    RepairCutShortMovie(fd, keyFrames, &kept);
    return kept;
}

} // namespace vfw
