// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's movie where no thread can be started: the read-ahead, the Motion JPEG strips,
// the converter's bands, the scaler and the encoders' own threads all fall back to the one thread.
#include "batch/ProgramRun.h"
#include "support/TaskLimit.h"
#include "support/TestJpeg.h"
#include "video/MovieProbe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(BatchTaskLimitTest, WithoutAnyThreadEveryCompressorMakesTheWholeMovie) {
    if (!TaskLimitPossible(0)) GTEST_SKIP() << "no task limit can be set here";
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    ASSERT_TRUE(QDir(work.path()).mkpath("pics"));
    ASSERT_TRUE(QDir(work.path()).mkpath("temp"));
    // Larger than the frame size asked for below, and enough rows for the converter to band them.
    for (int i = 1; i <= 4; ++i)
        WriteTestJpeg(work.path() + QStringLiteral("/pics/IMG_%1.jpg").arg(i), 1600, 1200, static_cast<uint32_t>(i));
    GiveToTaskLimitUser(work.path());

    const QStringList runs[] = {
        {"--compressor", "full"},  {"--compressor", "mjpeg"}, {"--compressor", "mpeg4"},
        {"--compressor", "h264"},  {"--compressor", "ffv1"},  {"--compressor", "huffyuv"},
        {"--compressor", "mjpeg", "--size", "1280x720", "--smooth-flicker"},
        {"--compressor", "h264", "--size", "1280x720"},
    };
    for (const QStringList& options : runs) {
        const QString movie = work.path() + "/movie.avi";
        QFile::remove(movie);
        const ProgramRun run =
            RunProgram(QStringList{"--make-movie", movie, "--quiet", "pics"} + options, work.path(), {},
                       {"TEMP=" + work.path() + "/temp"}, [](QProcess& process) {
                           process.setChildProcessModifier([] {
                               if (!EnterTaskLimit(0)) _exit(120);
                           });
                       });
        const std::string what = options.join(' ').toStdString();
        EXPECT_FALSE(run.crashed) << what;
        EXPECT_EQ(run.exitCode, 0) << what << ": " << run.standardError.toStdString();
        EXPECT_EQ(run.standardError.toStdString(), "") << what;
        ProbedMovie probe;
        ASSERT_EQ(ProbeMovie(movie, probe), "") << what;
        EXPECT_EQ(probe.video.readFrames, 4) << what;
        EXPECT_TRUE(QDir(work.path() + "/temp").isEmpty()) << what << ": the temporary bitmap is removed";
    }
}

} // namespace
