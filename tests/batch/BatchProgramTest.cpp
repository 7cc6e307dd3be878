// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/ProgramRun.h"
#include "support/TestJpeg.h"
#include "support/TimedFolder.h"
#include "video/MovieProbe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// Runs the built program as a child process and checks its exit status, the exact text on its
// standard streams and the files it leaves. SetUp gives the tests a fresh temporary directory with
// an empty folder, one holding just a text file named .jpg, and one where such a file comes before
// a good picture. Work() is also the child's working folder, so relative names on the command line
// resolve inside it. Tests that need good pictures add folders of their own before they call
// RunProgram.
class BatchProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work_.isValid());
        ASSERT_TRUE(QDir(Work()).mkpath("empty"));
        ASSERT_TRUE(QDir(Work()).mkpath("damaged"));
        WriteTextAsJpg(Work() + "/damaged/IMG_0001.jpg");
        ASSERT_TRUE(QDir(Work()).mkpath("first damaged"));
        WriteTextAsJpg(Work() + "/first damaged/IMG_0001.jpg");
        WriteTestJpeg(Work() + "/first damaged/IMG_0002.jpg", 16, 16);
    }
    QString Work() const { return work_.path(); }

private:
    QTemporaryDir work_;
};

// A table of command lines that end without a movie. The cases show status 2 for a refused
// argument or target, 3 for a folder with no usable picture and 4 when the first listed picture
// cannot be loaded.
TEST_F(BatchProgramTest, WithoutADisplayEveryRunThatMakesNoMovieEndsWithItsStatusAndSaysWhy) {
    struct Case {
        QStringList arguments;
        int exitCode;
        QByteArray line; // all of standard error
    };
    // Expected ahead of the final message where the pictures are checked first; --quiet does not
    // suppress it.
    const QByteArray leftOut = "flickbrook: 'IMG_0001.jpg' is left out: not a JPEG\n";
    // For --range 2-2 the folder holds two candidates, but IMG_0001 is left out, so one picture
    // decodes and 2 is beyond the end.
    const Case cases[] = {
        {{"--make-movie", "out.avi", "--fps", "0", "empty"},
         2,
         "flickbrook: --fps '0': The Framerate must be a value from 1 to 30\n"},
        {{"--make-movie", "out.avi", "--platform", "xcb", "empty"},
         2,
         "flickbrook: Unknown option 'platform'.\n"},
        {{"--make-movie", "out.avi", "--quiet", "empty"},
         3,
         "flickbrook: no pictures in '" + Work().toUtf8() + "/empty'\n"},
        {{"--make-movie", "out.avi", "--quiet", "damaged"},
         3,
         leftOut + "flickbrook: no pictures in '" + Work().toUtf8() + "/damaged'\n"},
        {{"--make-movie", "out.avi", "--quiet", "first damaged", "--range", "2-2"},
         2,
         leftOut + "flickbrook: --range 2-2: Argument 2 is greater then the number of pictures in the folder "
                   "that decode (1)\n"},
        // Unchecked, the first picture is listed, and nothing can fix the frame size.
        {{"--make-movie", "out.avi", "--quiet", "--no-check", "first damaged"},
         4,
         "flickbrook: Could not load first bitmap file in list! ('" + Work().toUtf8() +
             "/first damaged/IMG_0001.jpg')\n"},
        // Neither an AVI nor an MP4 name.
        {{"--make-movie", "/dev/full", "--overwrite", "--quiet", "first damaged"},
         2,
         "flickbrook: '/dev/full': is not a regular file (a fifo, a device, ...); a movie is written only to a "
         "file\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = RunProgram(c.arguments, Work());
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.standardError.toStdString();
        // The whole stream is compared, so an extra warning fails the case as surely as a missing
        // one.
        EXPECT_EQ(run.standardError.toStdString(), c.line.toStdString());
        EXPECT_TRUE(run.standardOutput.isEmpty());
        EXPECT_FALSE(QFile::exists(Work() + "/out.avi")) << "no movie for a run that makes none";
    }
    // Help goes to standard output with status 0, unlike the messages above.
    const ProgramRun help = RunProgram({"--help"}, Work());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.standardOutput.contains("--make-movie")) << help.standardError.toStdString();
}
// Three runs over one folder, in an order that matters: the first makes the movie that the last
// must find in its way.
TEST_F(BatchProgramTest, WithoutADisplayAMovieIsMadeAndAPictureIsNeverWrittenOver) {
    ASSERT_TRUE(QDir(Work()).mkpath("pics"));
    for (int i = 1; i <= 4; ++i)
        WriteTestJpeg(Work() + QStringLiteral("/pics/IMG_%1.jpg").arg(i), 48, 32, static_cast<uint32_t>(i));
    const ProgramRun made = RunProgram({"--make-movie", "pics/movie.avi", "pics"}, Work());
    EXPECT_EQ(made.exitCode, 0) << made.standardError.toStdString();
    // Without --quiet other lines may come before the summary, so just the end is compared.
    EXPECT_TRUE(made.standardError.endsWith("flickbrook: '" + Work().toUtf8() +
                                            "/pics/movie.avi' complete: 4 frames\n"))
        << made.standardError.toStdString();
    ProbedMovie probe;
    // An empty result means the movie could be probed; the fields of probe are read after that.
    ASSERT_EQ(ProbeMovie(Work() + "/pics/movie.avi", probe), "");
    EXPECT_EQ(probe.video.readFrames, 4);
    EXPECT_EQ(probe.video.codecName, "mjpeg");

    // The movie's name is a second name of a picture: replacing it would write over the picture.
    const QString picture = Work() + "/pics/IMG_2.jpg";
    // A hard link gives one file two names, so comparing paths would not reveal that same.avi is
    // the picture. Both names lie under Work(), since a hard link cannot cross file systems.
    ASSERT_EQ(
        ::link(QFile::encodeName(picture).constData(), QFile::encodeName(Work() + "/same.avi").constData()),
        0);
    QFile original(picture);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    // With --overwrite given, the existing name alone is no ground for refusal; the run must
    // recognise the picture itself.
    const ProgramRun refused = RunProgram({"--make-movie", "same.avi", "--overwrite", "pics"}, Work());
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.standardError.endsWith(
        "flickbrook: '" + Work().toUtf8() +
        "/same.avi' is the picture 'IMG_2.jpg', which is never written over\n"))
        << refused.standardError.toStdString();
    // Opened again by name, so that a picture replaced by a new file would be noticed as well as
    // one changed in place.
    QFile after(picture);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_TRUE(after.readAll() == bytes);

    // An existing movie stays as it is without --overwrite.
    const ProgramRun kept = RunProgram({"--make-movie", "pics/movie.avi", "pics"}, Work());
    EXPECT_EQ(kept.exitCode, 2);
    // The name appears as it was typed, and nothing is written before the refusal.
    EXPECT_EQ(kept.standardError, "flickbrook: 'pics/movie.avi': exists already; --overwrite replaces it\n");
    EXPECT_EQ(ProbeMovie(Work() + "/pics/movie.avi", probe), "");
}
// Every candidate of the folder is a picture the movie may not be, also one the check leaves out.
TEST_F(BatchProgramTest, AMovieNameThatIsAPictureLeftOutIsRefusedAndThePictureKept) {
    ASSERT_TRUE(QDir(Work()).mkpath("some damaged"));
    WriteTestJpeg(Work() + "/some damaged/IMG_0001.jpg", 16, 16);
    const QString damaged = Work() + "/some damaged/IMG_0002.jpg";
    WriteTextAsJpg(damaged);
    // The link leads to the damaged file, which the check drops from the movie's pictures. A
    // comparison with the remaining pictures alone would let --overwrite replace it.
    ASSERT_EQ(::link(QFile::encodeName(damaged).constData(), QFile::encodeName(Work() + "/left-out.avi").constData()),
              0);
    QFile before(damaged);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();

    const ProgramRun run = RunProgram({"--make-movie", "left-out.avi", "--overwrite", "--quiet", "some damaged"}, Work());
    EXPECT_EQ(run.exitCode, 2);
    // The line about the left-out picture may come first, hence the comparison of the end.
    EXPECT_TRUE(run.standardError.endsWith("/left-out.avi' is the picture 'IMG_0002.jpg', which is never written over\n"))
        << run.standardError.toStdString();
    QFile after(damaged);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_TRUE(after.readAll() == bytes);
}

TEST_F(BatchProgramTest, OrderedByCaptureTimeTheRunSaysOnceWhichPicturesHaveNoTime) {
    ASSERT_TRUE(QDir(Work()).mkpath("timed"));
    WriteTimedFolder(Work() + "/timed");
    const ProgramRun made = RunProgram({"--make-movie", "timed.avi", "--order", "time", "timed"}, Work());
    EXPECT_EQ(made.exitCode, 0) << made.standardError.toStdString();
    // A count of 1 fails both when the notice is missing and when it is repeated.
    EXPECT_EQ(
        made.standardError.count("flickbrook: 2 pictures have no capture time; they follow in name order\n"),
        1)
        << made.standardError.toStdString();
    // Another movie name, because timed.avi now exists and would be refused without --overwrite.
    const ProgramRun quiet =
        RunProgram({"--make-movie", "quiet.avi", "--order", "time", "--quiet", "timed"}, Work());
    EXPECT_EQ(quiet.exitCode, 0);
    // The notice about capture times gives way to --quiet, whereas a left-out picture is reported
    // even then.
    EXPECT_TRUE(quiet.standardError.isEmpty()) << quiet.standardError.toStdString();
}
} // namespace
