// SPDX-License-Identifier: GPL-3.0-or-later
// Movies beyond 1 GB continue in OpenDML parts. The test writes 1.1 GB to the temporary folder;
// FLICKBROOK_SKIP_LARGE_TESTS skips it, and so does a folder with less than 3 GB free.
#include "video/MovieRepair.h"
#include "video/MovieChecks.h"
#include "video/MovieSession.h"

#include <QStorageInfo>
#include <fcntl.h>
#include <unistd.h>

namespace {

TEST_F(VideoLibraryTest, MovieBeyondOneGigabyteContinuesInOpenDmlParts) {
    if (!qEnvironmentVariableIsEmpty("FLICKBROOK_SKIP_LARGE_TESTS"))
        GTEST_SKIP() << "FLICKBROOK_SKIP_LARGE_TESTS";
    if (QStorageInfo(folder_.path()).bytesAvailable() < 3LL << 30) GTEST_SKIP() << "less than 3 GB free";
    const std::string path = PathFor("large.avi");
    const std::vector<TestBitmap> frames = {MakeTestBitmap(1920, 1080, 0), MakeTestBitmap(1920, 1080, 1)};
    constexpr int FrameCount = 180; // 6.2 MB each: 1.1 GB
    {
        MovieSession s(path);
        ASSERT_EQ(s.Open(), 0);
        ASSERT_EQ(s.CreateStream(frames[0]), 0);
        s.UseOptions(OptionsFor(vfw::FullFramesHandler));
        ASSERT_EQ(s.MakeCompressed(), 0);
        ASSERT_EQ(s.SetFormat(frames[0]), 0);
        for (int p = 0; p < FrameCount; ++p)
            ASSERT_EQ(s.Write(p, frames[p % 2]), 0) << p;
    }
    const AviLayout layout = LayoutOf(path);
    ASSERT_GE(layout.riffTypes.size(), 2u);
    EXPECT_EQ(layout.riffTypes[0], "AVI ");
    EXPECT_EQ(layout.riffTypes[1], "AVIX");
    EXPECT_TRUE(layout.hasSuperIndex);
    EXPECT_EQ(layout.odmlTotalFrames, static_cast<uint32_t>(FrameCount));
    EXPECT_EQ(layout.frames.size(), static_cast<size_t>(FrameCount));
    ASSERT_EQ(layout.streamHeaders.size(), 1u);
    EXPECT_EQ(layout.streamHeaders[0].length, static_cast<uint32_t>(FrameCount));
    EXPECT_EQ(ReadChunkData(path, layout.frames.back()), frames[(FrameCount - 1) % 2].bits);
    EXPECT_EQ(ProbeOf(path).video.readFrames, FrameCount);
    EXPECT_EQ(IndexMismatch(layout), "");

    // Cut inside the last frame, as a full disk would: the repair finishes it as the muxer does.
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, layout.frames.back().dataOffset + 1000), 0);
    EXPECT_TRUE(vfw::RepairCutShortMovie(fd, {}));
    close(fd);
    const AviLayout repaired = LayoutOf(path);
    EXPECT_EQ(repaired.riffTypes, layout.riffTypes);
    EXPECT_EQ(IndexMismatch(repaired), "");
    EXPECT_EQ(repaired.frames.size(), static_cast<size_t>(FrameCount - 1));
    EXPECT_EQ(repaired.odmlTotalFrames, static_cast<uint32_t>(FrameCount - 1));
    EXPECT_EQ(repaired.streamHeaders[0].length, static_cast<uint32_t>(FrameCount - 1));
    EXPECT_EQ(repaired.mainHeader.totalFrames, layout.mainHeader.totalFrames) << "the first part's frames";
    EXPECT_EQ(ProbeOf(path).video.readFrames, FrameCount - 1);
}

} // namespace
