// SPDX-License-Identifier: GPL-3.0-or-later
// The real program stopped by a signal while it writes a movie, as a user's Ctrl-C or a job
// scheduler's SIGTERM stops it.
#include "batch/ProgramRun.h"
#include "movie/MovieFixture.h"
#include "support/UnfinishedMovie.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <csignal>

namespace {
// Starts the program on 600 pictures, polls the growing movie file from RunProgram's callback and
// sends signals once some frames are in it. The number of frames the program then claims is read
// from its last line and compared with the file. The callback runs again and again, so a flag
// keeps it from sending twice. The movie must be long enough not to end before the signal arrives.
class BatchStopTest : public MovieFixture {};

TEST_F(BatchStopTest, ASignalMidMovieStopsAfterTheFrameUnderWayAndLeavesAPlayableMovieOfTheFramesWritten) {
    constexpr int Count = 600, Width = 320, Height = 240;
    const QStringList pictures = MakePictures("pics", Count, Width, Height);
    // The statuses follow the shell's rule of 128 plus the signal number: SIGINT is 2 and gives
    // 130, SIGTERM is 15 and gives 143.
    for (const auto& [signalNumber, exitCode] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        SCOPED_TRACE(signalNumber);
        const QString movie = WorkFolder() + QStringLiteral("/stopped-%1.avi").arg(signalNumber);
        bool sent = false;
        // A few frames into the movie: the file holds more than its header.
        const ProgramRun run =
            RunProgram({"--make-movie", movie, "--compressor", "full", Root() + "/pics"}, WorkFolder(),
                       [&](QProcess& process) {
                           // At 3 bytes a pixel a frame takes 320 * 240 * 3 = 230400 bytes, so the
                           // signal waits for more than 1843200 bytes, or eight frames. QFileInfo
                           // reports size 0 for a file that does not exist.
                           if (!sent && QFileInfo(UnfinishedMovieIn(WorkFolder())).size() > 8 * Width * Height * 3) {
                               ::kill(static_cast<pid_t>(process.processId()), signalNumber);
                               sent = true;
                           }
                       });
        // Asserted, because a movie that ran to its end would make the checks below meaningless.
        ASSERT_TRUE(sent) << "the movie ended before it could be stopped";
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, exitCode) << run.standardError.toStdString();

        const QRegularExpression said(QStringLiteral("holds the first (\\d+) of %1 frames\n$").arg(Count));
        const QRegularExpressionMatch m = said.match(QString::fromUtf8(run.standardError));
        ASSERT_TRUE(m.hasMatch()) << run.standardError.toStdString();
        const int written = m.captured(1).toInt();
        // The lower bound matches the eight frames waited for; the upper one shows that the movie
        // was cut short.
        EXPECT_GE(written, 8);
        EXPECT_LT(written, Count);
        const ProbedMovie probe = ProbeOf(movie.toStdString());
        EXPECT_EQ(probe.video.readFrames, written);
        // The frames must be the first pictures of the list, in order, and not merely the right
        // number.
        ExpectFrames(movie, pictures.mid(0, written), Width, Height);
    }
}
// Three quick Ctrl-C while a frame is under way stop the movie as one does: after that frame,
// with a playable movie and nothing left in TEMP.
TEST_F(BatchStopTest, QuickSignalsWithinAFrameStopTheMovieAsOneDoes) {
    constexpr int Count = 600, Width = 320, Height = 240;
    const QStringList pictures = MakePictures("pics", Count, Width, Height);
    const QString temp = Root() + "/batch-temp";
    ASSERT_TRUE(QDir().mkpath(temp));
    const QByteArray tempBefore = qgetenv("TEMP");
    // RunProgram copies this process's environment when it is called, so the child gets this TEMP.
    qputenv("TEMP", QFile::encodeName(temp));
    const QString movie = WorkFolder() + QStringLiteral("/burst.avi");
    bool sent = false;
    const ProgramRun run =
        RunProgram({"--make-movie", movie, "--compressor", "full", Root() + "/pics"}, WorkFolder(), [&](QProcess& process) {
            if (!sent && QFileInfo(UnfinishedMovieIn(WorkFolder())).size() > 8 * Width * Height * 3) {
                // Signals of one number that are still pending merge, so the child may notice
                // fewer than three.
                for (int i = 0; i < 3; ++i)
                    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
                sent = true;
            }
        });
    // Done ahead of the asserts, since a failed one returns from the test at once.
    qputenv("TEMP", tempBefore);
    ASSERT_TRUE(sent) << "the movie ended before it could be stopped";
    // A process killed by SIGINT's default action would be reported as crashed, without an exit
    // status of its own.
    EXPECT_FALSE(run.crashed) << "ended by the signal itself";
    EXPECT_EQ(run.exitCode, 130) << run.standardError.toStdString();
    const QRegularExpression said(QStringLiteral("holds the first (\\d+) of %1 frames\n$").arg(Count));
    const QRegularExpressionMatch m = said.match(QString::fromUtf8(run.standardError));
    ASSERT_TRUE(m.hasMatch()) << run.standardError.toStdString();
    EXPECT_EQ(ProbeOf(movie.toStdString()).video.readFrames, m.captured(1).toInt());
    // Hidden entries are listed too, so a leftover dot file would also fail this.
    EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
}
} // namespace
