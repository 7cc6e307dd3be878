// SPDX-License-Identifier: GPL-3.0-or-later
// What only a movie of more than 4 GB, or of very long frames, needs: 64-bit chunk offsets, a
// 64-bit mdat size and 64-bit times, on a sparse file laid out as the mp4 muxer lays it out.
#include "video/AviErrors.h"
#include "video/FFmpegHandles.h"
#include "video/Mp4Layout.h"
#include "video/Mp4Walker.h"

#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace vfw;

// An MPEG-4 stream's description as the library hands it to the muxer.
struct Mpeg4Stream {
    AVFormatContextUPtr context;
    AVStream* stream = nullptr;
    bool Make() {
        const AVCodec* codec = avcodec_find_encoder_by_name("mpeg4");
        if (codec == nullptr) return false;
        AVCodecContextUPtr encoder(avcodec_alloc_context3(codec));
        encoder->width = 64;
        encoder->height = 48;
        encoder->pix_fmt = AV_PIX_FMT_YUV420P;
        encoder->time_base = AVRational{1, 15};
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(encoder.get(), codec, nullptr) < 0) return false;
        AVFormatContext* raw = nullptr;
        if (avformat_alloc_output_context2(&raw, nullptr, "mp4", nullptr) < 0) return false;
        context.reset(raw);
        stream = avformat_new_stream(raw, nullptr);
        return stream != nullptr && avcodec_parameters_from_context(stream->codecpar, encoder.get()) >= 0;
    }
};

bool WriteAt(int fd, const std::vector<uint8_t>& bytes, off_t at) {
    return pwrite(fd, bytes.data(), bytes.size(), at) == static_cast<ssize_t>(bytes.size());
}

TEST(Mp4LayoutTest, BeyondFourGigabytesAndThirtyTwoBitTimes) {
    Mpeg4Stream mpeg4;
    if (!mpeg4.Make()) GTEST_SKIP() << "no MPEG-4 encoder";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("large.mp4").toStdString();

    // A position of 100000 seconds: three of them outlast a 32-bit count of the track's clock.
    Mp4Layout layout;
    ASSERT_EQ(layout.Prepare(*mpeg4.stream, AVRational{100000, 1}, 3), AVIERR_OK);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // ftyp, the room the muxer skips, its placeholder and the mdat's header.
    const std::vector<uint8_t> ftyp = {0, 0, 0, 16, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm', 0, 0, 2, 0};
    const std::vector<uint8_t> after = {0, 0, 0, 8, 'f', 'r', 'e', 'e', 0, 0, 0, 0, 'm', 'd', 'a', 't'};
    ASSERT_TRUE(WriteAt(fd, ftyp, 0));
    ASSERT_TRUE(WriteAt(fd, after, static_cast<off_t>(16 + layout.RoomBytes())));
    const int64_t headerEnd = 16 + layout.RoomBytes() + 16;
    ASSERT_EQ(layout.Begin(fd, headerEnd), AVIERR_OK);

    // Three samples, the last beyond 4 GB; what lies between stays a hole in the file.
    const std::vector<uint8_t> sample(100, 0x5A);
    const std::vector<int64_t> offsets = {headerEnd, headerEnd + 100, (int64_t{1} << 32) + 65536};
    for (size_t i = 0; i < offsets.size(); ++i) {
        ASSERT_TRUE(WriteAt(fd, sample, static_cast<off_t>(offsets[i])));
        layout.Add(Mp4Sample{static_cast<int64_t>(i), offsets[i], 100, i == 0});
    }
    // A sample that did not reach the file whole, beyond the last one added.
    ASSERT_TRUE(WriteAt(fd, std::vector<uint8_t>(40, 1), static_cast<off_t>(offsets.back() + 100)));
    ASSERT_TRUE(layout.Finish(fd));
    close(fd);

    const Mp4Facts facts = Mp4FactsOf(path);
    EXPECT_EQ(facts.TopLevelTypes(), "ftyp moov free mdat") << "the placeholder became the 64-bit header";
    ASSERT_EQ(facts.boxes.size(), 4u);
    EXPECT_EQ(facts.boxes[3].offset + facts.boxes[3].size, static_cast<uint64_t>(offsets.back() + 100))
        << "the mdat ends with the last whole sample, and so does the file";
    const Mp4TrackFacts& t = facts.track;
    EXPECT_EQ(t.chunkOffsetBox, "co64");
    EXPECT_EQ(t.offsets, (std::vector<uint64_t>(offsets.begin(), offsets.end())));
    EXPECT_EQ(t.keyFrames, (std::vector<bool>{true, false, false}));
    const uint64_t ticks = uint64_t{100000} * t.mediaTimescale;
    EXPECT_GT(3 * ticks, uint64_t{0xFFFFFFFF});
    EXPECT_EQ(t.mediaDuration, 3 * ticks);
    EXPECT_EQ(t.headerVersions[2], 1) << "the track's own duration needs 64 bits";
    EXPECT_EQ(t.movieDuration, 300000u * t.movieTimescale);
}

} // namespace
