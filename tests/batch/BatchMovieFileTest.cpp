// SPDX-License-Identifier: GPL-3.0-or-later
// The movie file of a run from the command line: an old movie kept until a new one takes its
// place, two runs on one name, a disk that fills up.
#include "batch/ProgramRun.h"
#include "support/ScratchMount.h"
#include "support/TestJpeg.h"
#include "support/UnfinishedMovie.h"
#include "video/MovieProbe.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {
class BatchMovieFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(work_.isValid()); }
    QString Work() const { return work_.path(); }
    void MakePictures(const QString& folder, int count, int width = 64, int height = 48) {
        ASSERT_TRUE(QDir(Work()).mkpath(folder));
        for (int i = 1; i <= count; ++i)
            WriteTestJpeg(Work() + QStringLiteral("/%1/IMG_%2.jpg").arg(folder).arg(i, 4, 10, QChar('0')), width,
                          height, static_cast<uint32_t>(i));
    }
    static QByteArray BytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    static int64_t FramesOf(const QString& path) {
        ProbedMovie probe;
        return ProbeMovie(path, probe).isEmpty() ? probe.video.readFrames : -1;
    }

private:
    QTemporaryDir work_;
};

// --overwrite replaces the old movie only with a new one: a run that ends with none leaves it.
TEST_F(BatchMovieFileTest, AnOldMovieOutlivesARunThatMakesNone) {
    ASSERT_TRUE(QDir(Work()).mkpath("damaged"));
    WriteTextAsJpg(Work() + "/damaged/IMG_0001.jpg");
    WriteTestJpeg(Work() + "/damaged/IMG_0002.jpg", 16, 16);
    QFile old(Work() + "/old.avi");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old movie");
    old.close();

    const ProgramRun run =
        RunProgram({"--make-movie", "old.avi", "--overwrite", "--no-check", "--quiet", "damaged"}, Work());
    EXPECT_EQ(run.exitCode, 4) << run.standardError.toStdString();
    EXPECT_EQ(BytesOf(Work() + "/old.avi"), "the old movie");
    EXPECT_EQ(UnfinishedMoviesIn(Work()), QStringList{});
}

// Two runs started together on one new name: one movie takes it, the other run says so and
// leaves it alone.
TEST_F(BatchMovieFileTest, OfTwoRunsOnOneNameOneMakesTheMovieAndTheOtherSaysItExists) {
    MakePictures("pics", 300, 320, 240);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    QProcess runs[2];
    for (QProcess& run : runs) {
        run.setProcessEnvironment(environment);
        run.setWorkingDirectory(Work());
        run.start(QStringLiteral(FLICKBROOK_PROGRAM),
                  {"--make-movie", "both.avi", "--compressor", "full", "--quiet", "pics"});
    }
    QList<int> statuses;
    QByteArray said;
    for (QProcess& run : runs) {
        ASSERT_TRUE(run.waitForFinished(120000));
        statuses << run.exitCode();
        said += run.readAllStandardError();
    }
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, (QList<int>{0, 4})) << said.toStdString();
    EXPECT_TRUE(said.contains("/both.avi' exists already")) << said.toStdString();
    EXPECT_EQ(FramesOf(Work() + "/both.avi"), 300);
    EXPECT_EQ(UnfinishedMoviesIn(Work()), QStringList{});
}

// The disk fills up: the message says so and what the movie holds; a movie of which not one frame
// fits leaves nothing behind.
TEST_F(BatchMovieFileTest, AFullDiskIsSaidWithWhatTheMovieHolds) {
    MakePictures("pics", 40);
    struct Case {
        const char* size;
        bool kept;
    };
    for (const Case c : {Case{"size=4k", false}, Case{"size=96k", true}}) {
        SCOPED_TRACE(c.size);
        const QString volume = Work() + "/small";
        ScratchMount mount(volume, c.size);
        if (!mount.Mounted()) GTEST_SKIP() << "needs root to mount a small scratch file system";
        const QString movie = volume + "/movie.avi";
        const ProgramRun run = RunProgram({"--make-movie", movie, "--compressor", "full", "--quiet", "pics"}, Work());
        EXPECT_EQ(run.exitCode, 4);
        if (c.kept) {
            const int64_t frames = FramesOf(movie);
            EXPECT_GT(frames, 0);
            EXPECT_LT(frames, 40);
            EXPECT_EQ(run.standardError.toStdString(),
                      QStringLiteral("flickbrook: The disk is full: '%1' holds the first %2 of 40 frames.\n")
                          .arg(movie)
                          .arg(frames)
                          .toStdString());
            EXPECT_EQ(QDir(volume).entryList(QDir::Files | QDir::Hidden), QStringList{"movie.avi"});
        } else {
            EXPECT_EQ(run.standardError.toStdString(),
                      ("flickbrook: The disk is full: not one frame could be written to '" + movie + "'.\n")
                          .toStdString());
            EXPECT_EQ(QDir(volume).entryList(QDir::Files | QDir::Hidden), QStringList{}) << "not even an empty file";
        }
    }
}
// Under a file-size limit (ulimit -f, a service's LimitFSIZE) the write past it would end the run
// by its signal; it ends as on a full disk instead.
TEST_F(BatchMovieFileTest, AFileSizeLimitEndsTheRunAsAFullDiskDoes) {
    MakePictures("pics", 40);
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    run.setProcessEnvironment(environment);
    run.setWorkingDirectory(Work());
    run.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 100 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    run.start(QStringLiteral(FLICKBROOK_PROGRAM), {"--make-movie", "limited.avi", "--compressor", "full", "--quiet", "pics"});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QByteArray said = run.readAllStandardError();
    ASSERT_EQ(run.exitStatus(), QProcess::NormalExit) << "ended by the signal";
    EXPECT_EQ(run.exitCode(), 4) << said.toStdString();
    const int64_t frames = FramesOf(Work() + "/limited.avi");
    EXPECT_GT(frames, 0);
    EXPECT_EQ(said.toStdString(), QStringLiteral("flickbrook: The disk is full: '%1/limited.avi' holds the first %2 of 40 frames.\n")
                                      .arg(Work())
                                      .arg(frames)
                                      .toStdString());
}
} // namespace
