// SPDX-License-Identifier: GPL-3.0-or-later
// MP4 files from the library: the index before the frames, the frames' times kept without empty
// frames, and only the compressors an MP4 player decodes. Read back by our own box reader, by
// FFmpeg's tools and by GStreamer and mpv.
#include "video/Compressors.h"
#include "video/IndependentReaders.h"
#include "video/MovieChecks.h"
#include "video/MovieSession.h"
#include "video/Mp4Walker.h"
#include "video/SaveOptionsChoice.h"

#include <QDir>
#include <QFile>

namespace {

using namespace vfw;

// Writes MP4 files through MovieSession and reads them back with independent readers. WriteMp4 is
// the common way in: the tests vary the compressor, the positions and the expected length, then
// compare the box tables, the probed frames and the players' reports with values worked out from
// the positions. Two more tests cover what the file handler accepts and which container it
// selects. A compressor that is not available skips a test or drops out of its expectations, while
// a missing player is a failure.
constexpr int Width = 160;
constexpr int Height = 120;
// The track's clock for 15 positions a second, as the mp4 muxer chooses it.
constexpr uint64_t TicksPerPosition = 1024;

bool Available(const char* handler) {
    return FindCompressor(MakeFourCC(handler)) != nullptr;
}

std::vector<TestBitmap> FramesFor(size_t count) {
    std::vector<TestBitmap> frames;
    for (size_t i = 0; i < count; ++i)
        frames.push_back(MakeTestBitmap(Width, Height, static_cast<int>(i)));
    return frames;
}

// Writes `frames` at `positions` into an MP4 file; `length` is the stream's expected length.
void WriteMp4(const std::string& path, const char* handler, const std::vector<TestBitmap>& frames,
              const std::vector<int32_t>& positions, uint32_t length = 0) {
    // `frames` needs at least one bitmap even when `positions` is empty, because the first
    // describes the stream and the format. It must also hold a bitmap for each position.
    MovieSession s(path, &CLSID_MP4File);
    ASSERT_EQ(s.Open(), 0);
    ASSERT_EQ(s.CreateStream(frames.front(), 15, 1, length), 0);
    s.UseOptions(OptionsFor(MakeFourCC(handler)));
    ASSERT_EQ(s.MakeCompressed(), 0);
    ASSERT_EQ(s.SetFormat(frames.front()), 0);
    for (size_t i = 0; i < positions.size(); ++i)
        ASSERT_EQ(s.Write(positions[i], frames[i]), 0) << "frame " << i;
    // The last release completes the file, so the caller can read it as soon as this returns.
    s.ReleaseAll();
}

// Positions rise strictly and leave out the empty ones. The last one plus 1 is the movie's length.
struct TimingCase {
    const char* name;
    const char* handler;
    std::vector<int32_t> positions;
};

// GoogleTest finds this by its name and prints the case with it instead of the raw bytes.
void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.name << " " << c.handler;
}

class Mp4TimingTest : public VideoLibraryTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(Mp4TimingTest, FramesKeepTheirTimesWithTheIndexFirst) {
    const TimingCase& c = GetParam();
    if (!Available(c.handler)) GTEST_SKIP() << c.handler << " not available";
    const std::vector<TestBitmap> frames = FramesFor(c.positions.size());
    const std::string path = PathFor("movie.mp4");
    // An expected length of 20 is above every position in the cases, so the index has room before
    // the frames.
    WriteMp4(path, c.handler, frames, c.positions, 20);

    const Mp4Facts facts = Mp4FactsOf(path);
    EXPECT_EQ(facts.TopLevelTypes(), "ftyp moov free free mdat") << "the index before the frames";
    EXPECT_FALSE(facts.fragmented);
    EXPECT_EQ(facts.trackCount, 1);
    const Mp4TrackFacts& t = facts.track;
    EXPECT_EQ(t.sampleEntry, std::string(c.handler) == "H264" ? "avc1" : "mp4v");
    EXPECT_EQ(t.width, static_cast<uint32_t>(Width));
    EXPECT_EQ(t.height, static_cast<uint32_t>(Height));
    // The clock is 15 * 1024 = 15360 ticks a second. All the times below are counted in it, so
    // another clock ends the test here.
    ASSERT_EQ(t.mediaTimescale, 15 * TicksPerPosition);
    ASSERT_EQ(t.sizes.size(), frames.size()) << "one sample per frame, none for the empty positions";

    // Each frame starts at its position (the first at once) and lasts until the next one.
    const size_t n = frames.size();
    // For LeadingGap, positions 3, 4 and 6 give 0, 4096 and 6144: the first frame is drawn forward
    // to the start and covers the gap, while the others stay where they were.
    std::vector<uint64_t> times;
    for (size_t i = 0; i < n; ++i)
        times.push_back(i == 0 ? 0 : static_cast<uint64_t>(c.positions[i]) * TicksPerPosition);
    EXPECT_EQ(t.times, times);
    // The last frame lasts one position. LeadingGap ends at (6 + 1) * 1024 = 7168 ticks.
    const uint64_t end = static_cast<uint64_t>(c.positions.back() + 1) * TicksPerPosition;
    EXPECT_EQ(t.mediaDuration, end);
    // The movie's own clock may be coarser, and the length is rounded up so that the last frame is
    // not cut. At 1000 ticks a second, for example, 7168 / 15360 of a second is 466.7 and becomes
    // 467.
    EXPECT_EQ(t.movieDuration, (end * t.movieTimescale + t.mediaTimescale - 1) / t.mediaTimescale);
    EXPECT_EQ(t.trackDuration, t.movieDuration);
    EXPECT_TRUE(t.keyFrames.front()) << "the movie starts on a key frame";

    const ProbedMovie probe = ProbeOf(path);
    EXPECT_EQ(probe.video.codecName.toStdString(), std::string(c.handler) == "H264" ? "h264" : "mpeg4");
    EXPECT_EQ(probe.video.width, Width);
    EXPECT_EQ(probe.video.height, Height);
    EXPECT_EQ(probe.video.readFrames, static_cast<int64_t>(n));
    EXPECT_EQ(probe.framePts, std::vector<int64_t>(times.begin(), times.end()));
    const QByteArray decoded = DecodedOf(path);
    // The compressors lose detail, so each picture may differ from its source by a mean error of
    // up to 8 instead of having to match exactly.
    for (size_t i = 0; i < n; ++i)
        EXPECT_LE(MeanFrameError(decoded, i, Width, Height, UprightBgr(frames[i]), Width, Height), 8)
            << "frame " << i;
}

// Gaps is there twice, and test names must be unique, so the handler is part of the name.
INSTANTIATE_TEST_SUITE_P(
    Positions, Mp4TimingTest,
    ::testing::Values(TimingCase{"Contiguous", "H264", {0, 1, 2, 3, 4}},
                      TimingCase{"Gaps", "H264", {0, 1, 4, 5, 9}},
                      TimingCase{"LeadingGap", "H264", {3, 4, 6}},
                      TimingCase{"Gaps", "XVID", {0, 2, 3, 7}}),
    [](const auto& info) { return std::string(info.param.name) + "_" + info.param.handler; });

class Mp4ReadersTest : public VideoLibraryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(Mp4ReadersTest, GStreamerAndMpvPlayEveryFrameForTheWholeLength) {
    const char* handler = GetParam();
    if (!Available(handler)) GTEST_SKIP() << handler << " not available";
    const std::vector<int32_t> positions = {2, 3, 4, 8, 9, 13};
    const std::string path = PathFor("readers.mp4");
    WriteMp4(path, handler, FramesFor(positions.size()), positions);
    // The last position is 13, so the movie ends at 14 / 15, about 0.933 seconds. The empty
    // positions at the start do not shorten it.
    const double seconds = 14.0 / 15;

    // A missing player is reported as a failure and not as a skip, and the other player still gets
    // its turn.
    if (!ReaderInstalled("gst-launch-1.0") || !ReaderInstalled("gst-discoverer-1.0")) {
        ADD_FAILURE() << ReaderMissing("GStreamer").toStdString();
    } else {
        PlayedMovie gst;
        ASSERT_EQ(PlayWithGStreamer(QString::fromStdString(path), "qtdemux", gst), "");
        EXPECT_EQ(gst.frames, 6);
        EXPECT_EQ(gst.width, Width);
        EXPECT_EQ(gst.height, Height);
        EXPECT_NEAR(gst.duration, seconds, 0.001);
        ASSERT_EQ(gst.times.size(), positions.size());
        // The first frame was written at position 2 but plays at 0. The second, at position 3,
        // plays at 3 / 15 = 0.2 seconds.
        EXPECT_NEAR(gst.times[0], 0, 0.001);
        for (size_t i = 1; i < positions.size(); ++i)
            EXPECT_NEAR(gst.times[i], positions[i] / 15.0, 0.001) << "frame " << i;
    }
    if (!ReaderInstalled("mpv")) {
        ADD_FAILURE() << ReaderMissing("mpv").toStdString();
    } else {
        PlayedMovie mpv;
        ASSERT_EQ(PlayWithMpv(QString::fromStdString(path), mpv), "");
        EXPECT_EQ(mpv.frames, 6);
        EXPECT_EQ(mpv.width, Width);
        EXPECT_EQ(mpv.height, Height);
        EXPECT_NEAR(mpv.duration, seconds, 0.001);
    }
}

INSTANTIATE_TEST_SUITE_P(Compressors, Mp4ReadersTest, ::testing::Values("H264", "XVID"));

TEST_F(VideoLibraryTest, AnMp4FileTakesOnlyH264AndMpeg4) {
    const TestBitmap first = MakeTestBitmap(16, 16, 0);
    // This choice outlives a single dialog, so it is reset first and then set to a compressor that
    // the MP4 file does not offer. The dialog has to fall back to another one.
    LastConfirmedChoice() = CompressionChoice{};
    LastConfirmedChoice().fccHandler = MakeFourCC("MJPG");
    ScriptedOwnerWindow owner;
    MovieSession s(PathFor("offers.mp4"), &CLSID_MP4File);
    ASSERT_EQ(s.Open(), 0);
    ASSERT_EQ(s.CreateStream(first), 0);
    ASSERT_EQ(s.ChooseCompressor(owner), 1);
    std::vector<uint32_t> offered;
    for (const CompressorOffer& o : owner.dialog.shownOffers)
        offered.push_back(o.fccHandler);
    // Built from what is available, with H264 first, so the comparison checks both the set of
    // offers and their order.
    std::vector<uint32_t> expected;
    for (const char* handler : {"H264", "XVID"})
        if (Available(handler)) expected.push_back(MakeFourCC(handler));
    EXPECT_EQ(offered, expected) << "H.264 first, the one every player decodes";
    if (!expected.empty()) {
        EXPECT_EQ(owner.dialog.shownChoice.fccHandler, expected.front())
            << "a last choice the file cannot hold gives way to the first offer";
    }

    for (const char* handler : {"DIB ", "MJPG", "FFV1", "HFYU"}) {
        s.UseOptions(OptionsFor(MakeFourCC(handler)));
        // A local handle leaves the session's own at 0 and shows that a refusal hands out no
        // stream.
        PAVISTREAM compressed = 0;
        EXPECT_EQ(AVIMakeCompressedStream(&compressed, s.plain, &s.options_, nullptr), AVIERR_NOCOMPRESSOR)
            << handler;
        EXPECT_EQ(compressed, 0);
    }
    EXPECT_EQ(AVIStreamSetFormat(s.plain, 0, first.info.data(), static_cast<int32_t>(first.info.size())),
              AVIERR_NOCOMPRESSOR)
        << "uncompressed frames, set on the plain stream";
    // The release is where a file would be completed, so the check that none exists has to come
    // after it.
    s.ReleaseAll();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(PathFor("offers.mp4")))) << "nothing was written";

    // Another file handler than the two there are: nothing is created.
    constexpr CLSID unknown{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    PAVIFILE file = 0;
    EXPECT_EQ(AVIFileOpen(&file, PathFor("unknown.mp4").c_str(), OF_WRITE | OF_CREATE, &unknown), AVIERR_UNSUPPORTED);
    EXPECT_EQ(file, 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(PathFor("unknown.mp4"))));
}

TEST_F(VideoLibraryTest, TheAviHandlerAndNoHandlerWriteAviWhateverTheName) {
    // The cast gives both list entries one type, without which the loop would not compile. Both
    // rounds write to the same name, and its ending must not decide the format.
    for (const CLSID* handler : {static_cast<const CLSID*>(nullptr), &CLSID_AVIFile}) {
        const std::string path = PathFor("named.mp4");
        MovieSession::WriteMovie(path, OptionsFor(FullFramesHandler), {MakeTestBitmap(16, 16, 0)}, 15, 1, handler);
        EXPECT_EQ(LayoutOf(path).riffTypes, std::vector<std::string>{"AVI "});
    }
}

TEST_F(VideoLibraryTest, AnMp4LongerThanItsRoomGetsItsIndexAfterTheFrames) {
    if (!Available("XVID")) GTEST_SKIP() << "XVID not available";
    std::vector<int32_t> positions;
    for (int32_t p = 0; p < 40; ++p)
        positions.push_back(p);
    struct Case {
        uint32_t length;
        const char* boxes;
    };
    // Room for 40 positions holds the index of the 40 frames, so moov comes before mdat. Room for
    // 2 does not: the space stays as free boxes and moov goes to the end. No frame may be lost
    // either way.
    for (const Case& c : {Case{40, "ftyp moov free free mdat"}, Case{2, "ftyp free free mdat moov"}}) {
        const std::string path = PathFor("long.mp4");
        WriteMp4(path, "XVID", FramesFor(positions.size()), positions, c.length);
        const Mp4Facts facts = Mp4FactsOf(path);
        EXPECT_EQ(facts.TopLevelTypes(), c.boxes) << "room for " << c.length;
        EXPECT_EQ(facts.track.sizes.size(), positions.size());
        EXPECT_EQ(ProbeOf(path).video.readFrames, 40);
    }
}

TEST_F(VideoLibraryTest, AnMp4WithoutFramesIsAMovieOfNoLength) {
    if (!Available("H264")) GTEST_SKIP() << "H264 not available";
    const std::string path = PathFor("empty.mp4");
    // The one bitmap only describes the stream and its format. With no positions nothing is
    // written, and the release still has to leave a readable movie.
    WriteMp4(path, "H264", FramesFor(1), {});
    const Mp4Facts facts = Mp4FactsOf(path);
    EXPECT_EQ(facts.TopLevelTypes(), "ftyp moov free free mdat");
    EXPECT_TRUE(facts.track.sizes.empty());
    EXPECT_EQ(facts.track.mediaDuration, 0u);
    EXPECT_EQ(ProbeOf(path).video.readFrames, 0);
}

} // namespace
