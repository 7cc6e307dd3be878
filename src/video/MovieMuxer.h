// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/FFmpegHandles.h"
#include "video/MovieContainer.h"
#include "video/MovieFileEnd.h"
#include "video/MovieFileOutput.h"
#include "video/Mp4Layout.h"

#include <memory>
#include <string>
#include <vector>

namespace vfw {

// One movie file being written by FFmpeg's AVI or mp4 muxer, with its single video stream.
// Packets are placed at frame positions. In an AVI file a position that gets no packet becomes
// an empty frame, so the index keeps one entry per position and later frames keep their time; an
// MP4 file has no empty frames, the frame before such a position lasts longer instead (see
// Mp4Layout).
class MovieMuxer {
public:
    // Makes the file the movie is written to; it takes `path`'s name when it is finished
    // (MovieFileOutput.h), replacing a file there only with `replace`. 0 or AVIERR_FILEOPEN /
    // AVIERR_MEMORY.
    static int32_t Create(const std::string& path, MovieContainer container, bool replace,
                          std::unique_ptr<MovieMuxer>& muxer);

    // The stream, to be described by the caller before Start; asked again (after a format the
    // writer refused) it comes back blank. positionBase: one position's duration in seconds
    // (dwScale / dwRate).
    AVStream* VideoStream(AVRational positionBase);
    void SetStreamName(const std::string& name) { streamName_ = name; }
    // The most positions the movie is expected to have (0: not known); an MP4 file holds room
    // for the index of that many at its front.
    void SetExpectedPositions(int64_t positions) { expectedPositions_ = positions; }
    // The codec's configuration goes into the file's header rather than into its key frames
    // (AV_CODEC_FLAG_GLOBAL_HEADER): MP4 keeps it in the track's sample entry.
    bool WantsGlobalHeader() const;
    // Writes the file header. bottomUpRgb: uncompressed RGB rows are stored bottom row first.
    int32_t Start(bool bottomUpRgb);
    bool Started() const { return started_; }
    // After Start: the stream format's biSizeImage, where FFmpeg's own (width x height x bytes
    // per pixel) leaves out the padding of each row. 0, AVIERR_FILEWRITE or AVIERR_INTERNAL.
    int32_t StoreFormatImageSize(uint32_t imageSize);
    bool Failed() const { return failed_; }

    // Writes `packet` (data, size and key flag) at `position`, after empty frames for the positions
    // skipped since the last packet. Positions must grow. 0, AVIERR_FILEWRITE (also after an earlier
    // write failed) or AVIERR_BADPARAM.
    int32_t WriteAt(int64_t position, AVPacket& packet);
    int64_t NextPosition() const { return nextPosition_; }

    // Writes the index and headers, puts the movie in place and closes it; once. After a failed
    // write (or a failed trailer) the file is repaired to hold the frames that reached it whole,
    // indexed, and is put in place only if it holds one. A file whose header was never written
    // is deleted instead. 0, AVIERR_FILEWRITE or AVIERR_FILEEXISTS (the name was taken meanwhile
    // and the movie is gone).
    int32_t Finish();
    // What became of the movie, once finished.
    const MovieFileEnd& End() const { return end_; }

private:
    MovieMuxer() = default;
    // The packet's stream, and its time and duration as one position, in the stream's time base.
    void Stamp(int64_t position, AVPacket& packet) const;
    int32_t WriteOne(int64_t position, AVPacket& packet);
    int32_t WriteSample(int64_t position, AVPacket& packet);
    // How the file is cut to its last whole frame and indexed (MovieFileOutput::SetCut).
    int64_t Cut(int fd, const std::vector<bool>& keyFrames) const;

    std::unique_ptr<MovieFileOutput> output_; // outlives the context, which writes through it
    std::unique_ptr<Mp4Layout> mp4_; // an MP4 file's; none for AVI
    AVFormatContextUPtr context_;
    AVPacketUPtr emptyPacket_;
    AVStream* stream_ = nullptr;
    AVRational positionBase_{1, 1};
    std::string streamName_;
    int64_t nextPosition_ = 0;
    int64_t expectedPositions_ = 0;
    int64_t packetsSent_ = 0;
    bool packetWritten_ = false; // a packet of the caller's, not only empty frames before it
    bool intraOnly_ = false;     // every frame a key frame, as the muxer's index says
    MovieFileEnd end_;
    bool started_ = false;
    bool failed_ = false;
    bool finished_ = false;
};

} // namespace vfw
