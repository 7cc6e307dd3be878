// SPDX-License-Identifier: GPL-3.0-or-later
// A disk that fills up during a movie, for real: a small file system of its own. The frames that
// reached the disk whole stay, indexed and counted as a movie of that length would be.
#include "video/Compressors.h"
#include "video/FilledDisk.h"
#include "video/MovieChecks.h"
#include "video/MovieSession.h"
#include "video/SmallDisk.h"

#include <QDir>

namespace {

using namespace vfw;

// A movie is written until its small disk is full, and the file that remains is compared with a
// reference movie of the same frames made on a disk with room. The first half runs in a child,
// which hands back its results through a facts file and a kept copy of the movie. The number of
// frames the child reports decides how many the reference gets, so both halves must use the same
// options, pictures and positions.
class FullDiskTest : public VideoLibraryTest, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDiskTest, WholeFramesStayIndexedAndCounted) {
    const FullDiskCase c = GetParam();
    const TestBitmap first = MakeTestBitmap(160, 120, 0);
    const std::string disk = PathFor("disk");
    // The copy and the facts lie beside the disk's folder, not in it, so they do not depend on the
    // small disk.
    const std::string kept = PathFor("kept.avi");
    const std::string facts = PathFor("facts.ini");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(disk)));

    // In the child, on the small disk: frames until the disk is full, then the command's releases.
    const SmallDiskRun run = RunOnSmallDisk(disk, 1 << 20, [&] {
        const std::string path = disk + "/movie.avi";
        MovieSession s(path);
        // The first error is carried along in result: later steps are skipped once it is not 0,
        // and FillDisk receives it.
        int32_t result = s.Open();
        if (result == 0) result = s.CreateStream(first);
        s.UseOptions(OptionsOf(c));
        if (result == 0) result = s.MakeCompressed();
        if (result == 0) result = s.SetFormat(first);
        // Pictures repeat every seven frames. The reference loop below uses the same i % 7,
        // without which chunk sizes and offsets would differ.
        const auto frame = [](int i) { return MakeTestBitmap(160, 120, i % 7); };
        FillDisk(s, result, path, frame, FullDiskPosition, facts, kept);
    });
    if (run == SmallDiskRun::Unavailable) GTEST_SKIP() << "no file system of our own can be mounted here";
    ASSERT_EQ(run, SmallDiskRun::Ran);

    const FilledDisk left = ReadFilledDisk(facts);
    const int written = left.written;
    EXPECT_GT(written, 5) << "the disk should hold a few frames";
    EXPECT_EQ(left.lastResult, AVIERR_FILEWRITE) << "the disk filled up";
    EXPECT_EQ(left.releases, (QStringList{"1", "0", QString::number(AVIERR_FILEWRITE)}))
        << "the release that completes the movie says it is not all that was written";
    EXPECT_EQ(left.files, 1) << "nothing but the movie is left on the disk";
    // Rounds the movie up to whole 4096-byte blocks: 10000 bytes give 14095 / 4096 = 3 blocks, or
    // 12288 bytes. The check below allows one more block.
    const qlonglong blocks = (left.movieBytes + 4095) / 4096 * 4096;
    EXPECT_GE(left.freeBytes + blocks + 4096, left.totalBytes)
        << "the space held back for the index is given back";

    // The same frames on a disk with room, completed as usual: what the cut movie must equal.
    const std::string reference = PathFor("reference.avi");
    {
        MovieSession s(reference);
        ASSERT_EQ(s.Open(), 0);
        ASSERT_EQ(s.CreateStream(first), 0);
        s.UseOptions(OptionsOf(c));
        ASSERT_EQ(s.MakeCompressed(), 0);
        ASSERT_EQ(s.SetFormat(first), 0);
        for (int i = 0; i < written; ++i)
            ASSERT_EQ(s.Write(FullDiskPosition(i), MakeTestBitmap(160, 120, i % 7)), 0);
    }
    const AviLayout cut = LayoutOf(kept);
    const AviLayout whole = LayoutOf(reference);
    EXPECT_EQ(IndexMismatch(cut), "");
    // The layout is counted by position, up to the last one written, while the probe at the end
    // counts written frames. The two differ if FullDiskPosition leaves gaps.
    ASSERT_EQ(cut.frames.size(), static_cast<size_t>(FullDiskPosition(written - 1) + 1))
        << "every whole frame stays";
    // Stops here on unequal sizes, because the loop indexes both lists with one counter.
    ASSERT_EQ(cut.index.size(), whole.index.size());
    for (size_t i = 0; i < cut.index.size(); ++i) {
        EXPECT_EQ(cut.index[i].flags, whole.index[i].flags) << "entry " << i;
        EXPECT_EQ(cut.index[i].offset, whole.index[i].offset) << "entry " << i;
        EXPECT_EQ(cut.index[i].size, whole.index[i].size) << "entry " << i;
    }
    EXPECT_EQ(cut.mainHeader.totalFrames, whole.mainHeader.totalFrames);
    ASSERT_EQ(cut.streamHeaders.size(), 1u);
    EXPECT_EQ(cut.streamHeaders[0].length, whole.streamHeaders[0].length);
    EXPECT_EQ(ProbeOf(kept).video.readFrames, written);
}

INSTANTIATE_TEST_SUITE_P(Compressors, FullDiskTest,
                         ::testing::Values(FullDiskCase{"DIB ", 0}, FullDiskCase{"XVID", 3}),
                         [](const auto& info) {
                             return std::string(info.param.handler) == "DIB "
                                        ? std::string("DIB")
                                        : std::string(info.param.handler);
                         });

} // namespace
