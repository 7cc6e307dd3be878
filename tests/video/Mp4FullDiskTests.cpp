// SPDX-License-Identifier: GPL-3.0-or-later
// An MP4 movie on a disk that fills up, for real: the frames that reached the disk whole stay,
// with the index before them, and play in every reader.
#include "video/Compressors.h"
#include "video/FilledDisk.h"
#include "video/IndependentReaders.h"
#include "video/MovieChecks.h"
#include "video/MovieSession.h"
#include "video/Mp4Walker.h"
#include "video/SmallDisk.h"

#include <QDir>

namespace {

using namespace vfw;

// Fills a small disk with an MP4 movie and checks what is left of it. The session runs inside
// RunOnSmallDisk, and its outcome comes back through two files in the test's folder: the facts and
// the kept copy of the movie. The same frames then go into a reference movie with room to spare,
// and the kept one must match its beginning sample by sample before FFmpeg, GStreamer and mpv
// count its frames. Pictures depend only on the frame's number, repeating after 11, so both movies
// get the same input.
TestBitmap FrameOf(int i) {
    return MakeTestBitmap(160, 120, i % 11);
}

class Mp4FullDiskTest : public VideoLibraryTest, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(Mp4FullDiskTest, WholeFramesStayIndexedBeforeThem) {
    const FullDiskCase c = GetParam();
    if (FindCompressor(MakeFourCC(c.handler)) == nullptr) GTEST_SKIP() << c.handler << " not available";
    const std::string disk = PathFor("disk");
    const std::string kept = PathFor("kept.mp4");
    const std::string facts = PathFor("facts.ini");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(disk)));

    const SmallDiskRun run = RunOnSmallDisk(disk, 1 << 20, [&] {
        const std::string path = disk + "/movie.mp4";
        MovieSession s(path, &CLSID_MP4File);
        // No ASSERT is used in here: the first failure stays in `result`, skips the steps after it
        // and goes to FillDisk.
        int32_t result = s.Open();
        // The expected length decides how much room for the index is kept ahead of the frames.
        // 10000 is generous, and the reference below uses the same value.
        if (result == 0) result = s.CreateStream(FrameOf(0), 15, 1, 10000);
        s.UseOptions(OptionsOf(c));
        if (result == 0) result = s.MakeCompressed();
        if (result == 0) result = s.SetFormat(FrameOf(0));
        FillDisk(s, result, path, FrameOf, FullDiskPosition, facts, kept);
    });
    if (run == SmallDiskRun::Unavailable) GTEST_SKIP() << "no file system of our own can be mounted here";
    ASSERT_EQ(run, SmallDiskRun::Ran);

    const FilledDisk left = ReadFilledDisk(facts);
    const int written = left.written;
    EXPECT_EQ(left.lastResult, AVIERR_FILEWRITE) << "the disk filled up";
    EXPECT_EQ(left.releases, (QStringList{"1", "0", QString::number(AVIERR_FILEWRITE)}))
        << "the release that completes the movie says it is not all that was written";
    EXPECT_EQ(left.files, 1) << "nothing but the movie is left on the disk";
    EXPECT_GT(left.freeBytes, 0) << "the space held back is given back";

    // The same frames on a disk with room: what the cut movie must begin with.
    const std::string reference = PathFor("reference.mp4");
    {
        // The session ends with this block, and its destructor completes the file before
        // Mp4FactsOf reads it.
        MovieSession s(reference, &CLSID_MP4File);
        ASSERT_EQ(s.Open(), 0);
        ASSERT_EQ(s.CreateStream(FrameOf(0), 15, 1, 10000), 0);
        s.UseOptions(OptionsOf(c));
        ASSERT_EQ(s.MakeCompressed(), 0);
        ASSERT_EQ(s.SetFormat(FrameOf(0)), 0);
        // One frame more than was written, so the reference is longer than the cut movie can be:
        // with 20 written, it gets frames 0 to 20.
        for (int i = 0; i < written + 1; ++i)
            ASSERT_EQ(s.Write(FullDiskPosition(i), FrameOf(i)), 0);
    }
    const Mp4Facts cut = Mp4FactsOf(kept);
    const Mp4Facts whole = Mp4FactsOf(reference);
    EXPECT_EQ(cut.TopLevelTypes(), "ftyp moov free free mdat") << "the index stays before the frames";
    const size_t frames = cut.track.sizes.size();
    EXPECT_GT(frames, 5u) << "the disk should hold a few frames";
    // The compressor may still have held the last few frames it was given when the disk filled.
    EXPECT_LE(frames, static_cast<size_t>(written));
    if (std::string(c.handler) == "XVID") {
        EXPECT_EQ(frames, static_cast<size_t>(written)) << "every frame written";
    }
    // This also keeps every index of the loop below inside the reference's tables.
    ASSERT_LT(frames, whole.track.sizes.size());
    for (size_t i = 0; i < frames; ++i) {
        ASSERT_EQ(cut.track.sizes[i], whole.track.sizes[i]) << "sample " << i;
        EXPECT_EQ(cut.track.keyFrames[i], whole.track.keyFrames[i]) << "sample " << i;
        EXPECT_EQ(cut.track.times[i], whole.track.times[i]) << "sample " << i;
        EXPECT_EQ(Mp4SampleData(kept, cut.track, i), Mp4SampleData(reference, whole.track, i)) << "sample " << i;
    }
    // The last frame lasts one position, so the movie ends one past it: a last position of 29
    // gives 30 / 15 = 2 seconds.
    const double seconds = (FullDiskPosition(static_cast<int>(frames) - 1) + 1) / 15.0;
    EXPECT_NEAR(static_cast<double>(cut.track.mediaDuration) / cut.track.mediaTimescale, seconds, 1e-9);

    EXPECT_EQ(ProbeOf(kept).video.readFrames, static_cast<int64_t>(frames));
    PlayedMovie gst, mpv;
    ASSERT_EQ(PlayWithGStreamer(QString::fromStdString(kept), "qtdemux", gst), "");
    EXPECT_EQ(gst.frames, static_cast<int>(frames));
    EXPECT_NEAR(gst.duration, seconds, 0.001);
    ASSERT_EQ(PlayWithMpv(QString::fromStdString(kept), mpv), "");
    EXPECT_EQ(mpv.frames, static_cast<int>(frames));
    EXPECT_NEAR(mpv.duration, seconds, 0.001);
}

// The handler becomes the test's name, and each one is skipped by itself when its compressor is
// not there.
INSTANTIATE_TEST_SUITE_P(Compressors, Mp4FullDiskTest,
                         ::testing::Values(FullDiskCase{"H264", 0}, FullDiskCase{"XVID", 3}),
                         [](const auto& info) { return std::string(info.param.handler); });

} // namespace
