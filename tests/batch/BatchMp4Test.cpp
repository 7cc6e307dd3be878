// SPDX-License-Identifier: GPL-3.0-or-later
// MP4 movies from the real program on the command line: forwards, backwards, with gaps, stopped by
// a signal and cut by a full disk, each read back by every reader.
#include "batch/ProgramRun.h"
#include "movie/MovieFixture.h"
#include "support/ScratchMount.h"
#include "support/UnfinishedMovie.h"
#include "video/Compressors.h"
#include "video/IndependentReaders.h"
#include "video/Mp4Walker.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <csignal>

namespace {

// Runs the real program to make MP4 movies and reads the results back, both after a complete run
// and after one cut short. The tests work out which pictures should be in the movie and at which
// positions, then pass both to a shared check that the file plays. For a run cut short, the number
// of frames comes from the program's message or from the file itself, and the expected list is
// trimmed to it. A last test plays a movie in a browser.
class BatchMp4Test : public MovieFixture {
protected:
    void SetUp() override {
        MovieFixture::SetUp();
        // Skipping in the set-up also keeps the test body from running.
        if (vfw::FindCompressor(vfw::MakeFourCC("H264")) == nullptr) GTEST_SKIP() << "no H.264 here";
    }
};

TEST_F(BatchMp4Test, ForwardsAndBackwardsWithAGapEveryReaderPlaysEveryFrameInItsTime) {
    // The third picture has another size: its position stays empty.
    const QStringList pictures =
        MakePictures("pics", {QSize(32, 24), QSize(32, 24), QSize(40, 30), QSize(32, 24), QSize(32, 24)});
    // The frames are indexes into the picture list in playing order; the positions are the places
    // in time where they stand, counted from 0.
    struct Case {
        QStringList options;
        std::vector<int> frames;
        std::vector<int> positions;
    };
    // In the last row, pictures 3, 2 and 1 are played in that order. Picture 3 has the other size
    // and leaves position 0 empty, so entries 1 and 0 stand at positions 1 and 2.
    for (const Case& c : {Case{{}, {0, 1, 3, 4}, {0, 1, 3, 4}}, Case{{"--reverse"}, {4, 3, 1, 0}, {0, 1, 3, 4}},
                          Case{{"--reverse", "--range", "1-3"}, {1, 0}, {1, 2}}}) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        // The capital ending checks that the type is recognised in either case. The rows share
        // this name, hence --overwrite.
        const QString movie = WorkFolder() + "/movie.MP4";
        const ProgramRun run =
            RunProgram(QStringList{"--make-movie", movie, "--overwrite", "--quiet"} + c.options +
                           QStringList{Root() + "/pics"},
                       WorkFolder());
        EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        QStringList expected;
        for (int entry : c.frames)
            expected << pictures[entry];
        ExpectPlayableMp4(movie, expected, c.positions, 32, 24);
    }
}

TEST_F(BatchMp4Test, ASignalMidMovieLeavesAPlayableMp4OfTheFramesWritten) {
    constexpr int Count = 400, Width = 320, Height = 240;
    const QStringList pictures = MakePictures("pics", Count, Width, Height);
    const QString movie = WorkFolder() + "/stopped.mp4";
    bool sent = false;
    // The callback can run many times while the program works; the flag lets the signal go out
    // once.
    const ProgramRun run = RunProgram({"--make-movie", movie, Root() + "/pics"}, WorkFolder(), [&](QProcess& process) {
        // Some way into the frames, beyond the index's room at the front.
        if (!sent && QFileInfo(UnfinishedMovieIn(WorkFolder())).size() > 64 * 1024) {
            ::kill(static_cast<pid_t>(process.processId()), SIGINT);
            sent = true;
        }
    });
    ASSERT_TRUE(sent) << "the movie ended before it could be stopped";
    EXPECT_FALSE(run.crashed);
    // 128 plus the number of SIGINT, 2: the usual status for a program ended by that signal,
    // though here it exits by itself after closing the movie.
    EXPECT_EQ(run.exitCode, 130) << run.standardError.toStdString();
    const QRegularExpression said(QStringLiteral("holds the first (\\d+) of %1 frames\n$").arg(Count));
    const QRegularExpressionMatch m = said.match(QString::fromUtf8(run.standardError));
    ASSERT_TRUE(m.hasMatch()) << run.standardError.toStdString();
    const int written = m.captured(1).toInt();
    // Neither none nor the full count will do, as either would mean the movie was not cut in the
    // middle.
    ASSERT_GT(written, 0);
    ASSERT_LT(written, Count);
    const std::vector<int> positions = FirstPositions(static_cast<size_t>(written));
    ExpectPlayableMp4(movie, pictures.mid(0, written), positions, Width, Height);
}

TEST_F(BatchMp4Test, ADiskThatFillsUpEndsWithStatus4AndAPlayableMp4OfTheWholeFrames) {
    const QStringList pictures = MakePictures("pics", 100, 64, 48);
    ScratchMount volume(Root() + "/small", "size=16k");
    if (!volume.Mounted()) GTEST_SKIP() << "needs root to mount a small scratch file system";
    const QString movie = Root() + "/small/full.mp4";
    const ProgramRun run = RunProgram({"--make-movie", movie, "--quiet", Root() + "/pics"}, WorkFolder());
    EXPECT_EQ(run.exitCode, 4);
    // Counted in the file, not taken from the message, so the comparison below proves that the
    // message tells the truth.
    const size_t written = Mp4FactsOf(movie.toStdString()).track.sizes.size();
    EXPECT_EQ(run.standardError.toStdString(),
              QStringLiteral("flickbrook: The disk is full: '%1' holds the first %2 of 100 frames.\n")
                  .arg(movie)
                  .arg(written)
                  .toStdString());
    EXPECT_GT(written, 3u) << "some frames fit";
    EXPECT_LT(written, 100u) << "the disk filled up";
    const std::vector<int> positions = FirstPositions(static_cast<size_t>(written));
    ExpectPlayableMp4(movie, pictures.mid(0, static_cast<qsizetype>(written)), positions, 64, 48);
}

TEST_F(BatchMp4Test, ABrowserPlaysTheMovieAndStartsBeforeTheWholeFileHasArrived) {
    if (!ReaderInstalled("chromium")) GTEST_SKIP() << ReaderMissing("chromium").toStdString() << " --browser";
    MakePictures("pics", 90, 320, 240);
    const QString movie = WorkFolder() + "/share.mp4";
    const ProgramRun run = RunProgram({"--make-movie", movie, "--quiet", "--fps", "30", Root() + "/pics"}, WorkFolder());
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const qint64 size = QFileInfo(movie).size();
    // First the whole file is offered, then just half of its bytes. The length of 90 frames at 30
    // a second, 3.0 seconds, must be known in both cases, so it cannot depend on the second half.
    for (const qint64 arrived : {size, size / 2}) {
        SCOPED_TRACE(arrived);
        PlayedMovie page;
        ASSERT_EQ(OpenInBrowser(movie, arrived, page), "");
        EXPECT_DOUBLE_EQ(page.duration, 3.0);
        EXPECT_EQ(page.width, 320);
        EXPECT_EQ(page.height, 240);
    }
}

} // namespace
