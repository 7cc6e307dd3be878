// SPDX-License-Identifier: GPL-3.0-or-later
// What the command line tells about its movie: the pictures it goes without, each named with why,
// the frames the file holds, and the mistakes it can see before reading a picture.
#include "batch/ProgramRun.h"
#include "support/ScratchMount.h"
#include "support/TestJpeg.h"
#include "video/MovieProbe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// Fills folders in a temporary directory with good, wrongly sized and broken pictures, runs the
// program over them and compares the lines of its standard error, in wording and order. Where a
// movie results, some tests also probe the file, so that the reported numbers are held against
// what it contains. Folder() returns an absolute path for writing the pictures, while the command
// line mostly gets the bare folder name, which resolves because the child runs in Work().
class BatchReportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(work_.isValid()); }
    QString Work() const { return work_.path(); }
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot stand in
    // a function that returns one. The path is returned even if the folder could not be made.
    QString Folder(const QString& name) const {
        EXPECT_TRUE(QDir(Work()).mkpath(name));
        return Work() + '/' + name;
    }
    // Skipping empty parts drops the piece after the final newline: "a\nb\n" gives two lines.
    // Blank lines in the output vanish too, so these comparisons do not see them.
    static QStringList Lines(const QByteArray& text) {
        return QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir work_;
};

TEST_F(BatchReportTest, EveryPictureTheMovieGoesWithoutIsNamedWithWhyAlsoWhenQuiet) {
    const QString pics = Folder("pics");
    // The first picture fixes the size; one of another size in the middle, two at the end.
    const int widths[] = {48, 48, 48, 64, 48, 64, 64};
    // Integer division gives the heights: 48 * 2 / 3 is 32 and 64 * 2 / 3 is 42, the sizes named
    // in the messages below.
    for (int i = 0; i < 7; ++i)
        WriteTestJpeg(pics + QStringLiteral("/IMG_%1.jpg").arg(i + 1), widths[i], widths[i] * 2 / 3,
                      static_cast<uint32_t>(i));
    WriteTextAsJpg(pics + "/IMG_8.jpg");
    WriteTruncatedJpeg(pics + "/IMG_9.jpg", 48, 32);
    WriteBytes(pics + "/IMG_10.jpg", WithoutQuantisationTables(MakeTestJpeg(48, 32, 3)));
    // Pictures that do not decode come first, then those of another size, although IMG_4 stands
    // before IMG_8. Within a group the numbers count as numbers, so IMG_10 follows IMG_9.
    const QStringList named = {
        "flickbrook: 'IMG_8.jpg' is left out: not a JPEG",
        "flickbrook: 'IMG_9.jpg' is left out: truncated",
        "flickbrook: 'IMG_10.jpg' is left out: damaged (Quantization table 0x00 was not defined)",
        "flickbrook: 'IMG_4.jpg' is left out: another size than the first (64 x 42, not 48 x 32)",
        "flickbrook: 'IMG_6.jpg' is left out: another size than the first (64 x 42, not 48 x 32)",
        "flickbrook: 'IMG_7.jpg' is left out: another size than the first (64 x 42, not 48 x 32)",
    };
    const QString movie = Work() + "/movie.avi";

    const ProgramRun quiet = RunProgram({"--make-movie", movie, "--quiet", "pics"}, Work());
    EXPECT_EQ(quiet.exitCode, 0) << quiet.standardError.toStdString();
    EXPECT_EQ(Lines(quiet.standardError), named);

    // The file ends with its last written frame: the empty position of IMG_4 is in it, those of
    // IMG_6 and IMG_7 are not.
    const ProgramRun told = RunProgram({"--make-movie", movie, "--overwrite", "pics"}, Work());
    EXPECT_EQ(told.exitCode, 0);
    // Without --quiet other lines stand among these, so they are filtered out before the
    // comparison.
    EXPECT_EQ(Lines(told.standardError).filter(" is left out: "), named);
    EXPECT_EQ(Lines(told.standardError).last(),
              "flickbrook: '" + movie + "' complete: 5 frames (1 empty); 3 pictures left out for their size");
    ProbedMovie probe;
    ASSERT_EQ(ProbeMovie(movie, probe), "");
    // Pictures 1, 2, 3 and 5 give four frames with content; the empty position of IMG_4 is not
    // among the frames read.
    EXPECT_EQ(probe.video.readFrames, 4);
    ASSERT_FALSE(probe.framePts.empty());
    // Positions count from 0, so IMG_5 stands at 4, and 4 + 1 is the 5 frames of the summary.
    EXPECT_EQ(probe.framePts.back() + 1, 5) << "positions in the file";

    // Without the check, pictures that do not decode repeat the frame before them, named too.
    const ProgramRun unchecked =
        RunProgram({"--make-movie", movie, "--overwrite", "--quiet", "--no-check", "pics"}, Work());
    // Broken pictures do not end the run here because IMG_1 decodes and fixes the frame size.
    EXPECT_EQ(unchecked.exitCode, 0);
    EXPECT_EQ(Lines(unchecked.standardError),
              QStringList({"flickbrook: 'IMG_8.jpg' does not decode (not a JPEG); its frame repeats the one before it",
                           "flickbrook: 'IMG_9.jpg' does not decode (truncated); its frame repeats the one before it",
                           "flickbrook: 'IMG_10.jpg' does not decode (damaged (Quantization table 0x00 was not "
                           "defined)); its frame repeats the one before it",
                           named[3], named[4], named[5]}));

    // One of each: no "1 frames".
    const QString one = Folder("one");
    // The second picture has another size and comes last, so it adds no empty frame and the
    // summary stays in the singular.
    WriteTestJpeg(one + "/IMG_1.jpg", 48, 32, 1);
    WriteTestJpeg(one + "/IMG_2.jpg", 64, 42, 2);
    const ProgramRun single = RunProgram({"--make-movie", movie, "--overwrite", "one"}, Work());
    EXPECT_EQ(Lines(single.standardError).last(),
              "flickbrook: '" + movie + "' complete: 1 frame; 1 picture left out for its size");
}

TEST_F(BatchReportTest, BeyondTwentyPicturesTheRestAreCountedAndNamesAreShownAsPlainText) {
    const QString pics = Folder("many");
    WriteTestJpeg(pics + "/IMG_00.jpg", 48, 32, 1);
    for (int i = 1; i <= 25; ++i)
        WriteTextAsJpg(pics + QStringLiteral("/IMG_%1.jpg").arg(i, 2, 10, QChar('0')));
    const ProgramRun run = RunProgram({"--make-movie", "movie.avi", "--quiet", "many"}, Work());
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = Lines(run.standardError);
    // 19 pictures are named and the twentieth line counts the rest: 25 - 19 = 6. Asserted, as the
    // indexes below rely on it.
    ASSERT_EQ(lines.size(), 20);
    EXPECT_EQ(lines[0], "flickbrook: 'IMG_01.jpg' is left out: not a JPEG");
    EXPECT_EQ(lines[18], "flickbrook: 'IMG_19.jpg' is left out: not a JPEG");
    EXPECT_EQ(lines[19], "flickbrook: and 6 more pictures are left out: they do not decode");

    // A name that would clear a terminal and end the line.
    const QString odd = Folder("odd");
    WriteTestJpeg(odd + "/IMG_00.jpg", 48, 32, 1);
    // The name holds an escape character and a newline. Each is shown as one '?', while the
    // printable "[2J" between them stays.
    WriteTextAsJpg(odd + "/IMG_\x1b[2J\nzz.jpg");
    const ProgramRun named = RunProgram({"--make-movie", "odd.avi", "--quiet", "odd"}, Work());
    EXPECT_EQ(named.standardError, "flickbrook: 'IMG_?[2J?zz.jpg' is left out: not a JPEG\n");
}

TEST_F(BatchReportTest, WhatCanBeCheckedBeforeThePicturesAreReadIsRefusedAtOnce) {
    // A damaged picture among them: a check that had run would have named it.
    const QString pics = Folder("pics");
    for (int i = 1; i <= 3; ++i)
        WriteTestJpeg(pics + QStringLiteral("/IMG_%1.jpg").arg(i), 48, 32, static_cast<uint32_t>(i));
    WriteTextAsJpg(pics + "/IMG_4.jpg");

    // The range ends at 5 and the folder has 4 candidates. The damaged one is counted, as nothing
    // has been decoded yet; after a check the message would speak of pictures "that decode".
    const ProgramRun range = RunProgram({"--make-movie", "movie.avi", "--range", "2-5", "pics"}, Work());
    EXPECT_EQ(range.exitCode, 2);
    EXPECT_EQ(range.standardError,
              "flickbrook: --range 2-5: Argument 2 is greater then the number of pictures in the folder (4)\n");

    const QString locked = Folder("locked");
    // Permission bits do not hold back root, but a read-only mount does. Without a mount the
    // folder loses its write permission instead, and the reason expected in the message changes
    // with it.
    ScratchMount mount(locked, "size=1m");
    if (mount.Mounted())
        ASSERT_TRUE(mount.MakeReadOnly());
    else
        ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0555), 0);
    const ProgramRun unwritable = RunProgram({"--make-movie", "locked/movie.avi", "pics"}, Work());
    EXPECT_EQ(unwritable.exitCode, 4);
    EXPECT_EQ(unwritable.standardError.toStdString(),
              "flickbrook: Could not open '" + Work().toStdString() + "/locked/movie.avi' for writing. (its folder "
              "cannot be written: " + (mount.Mounted() ? "Read-only file system" : "Permission denied") + ")\n");
    // The refused run leaves no partly written file behind either.
    EXPECT_TRUE(QDir(locked).isEmpty());

    // More candidates than a movie can take: the limit is named as the limit.
    const QString big = Folder("big");
    // Opening for writing creates an empty file, which is enough because the refusal comes before
    // the pictures are read. 40000 exceeds both the 32770 candidates and the limit of 32767, and
    // the message must name the limit.
    for (int i = 0; i < 32770; ++i) {
        QFile f(big + QStringLiteral("/IMG_%1.jpg").arg(i, 5, 10, QChar('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const ProgramRun beyond = RunProgram({"--make-movie", "movie.avi", "--range", "1-40000", "big"}, Work());
    EXPECT_EQ(beyond.exitCode, 2);
    EXPECT_EQ(beyond.standardError,
              "flickbrook: --range 1-40000: Argument 2 is greater than 32767, the most pictures a movie can be "
              "made of\n");
}
TEST_F(BatchReportTest, AnOddFrameSizeRoundedUpToEvenIsSaid) {
    const QString pics = Folder("odd");
    for (int i = 1; i <= 2; ++i)
        WriteTestJpeg(pics + QStringLiteral("/IMG_%1.jpg").arg(i), 33, 25, static_cast<uint32_t>(i));
    const QString note =
        "flickbrook: h264 rounds the frame size 33 x 25 up to 34 x 26, repeating the last column or row of the "
        "pictures";
    const ProgramRun h264 = RunProgram({"--make-movie", "odd.avi", "--compressor", "h264", "odd"}, Work());
    EXPECT_EQ(h264.exitCode, 0) << h264.standardError.toStdString();
    // Looked for as a complete line anywhere in the output, since progress lines may surround it.
    EXPECT_TRUE(Lines(h264.standardError).contains(note)) << h264.standardError.toStdString();
    // No compressor is named, which gives Motion JPEG. The new file name avoids a refusal over the
    // existing odd.avi.
    const ProgramRun mjpeg = RunProgram({"--make-movie", "odd2.avi", "odd"}, Work());
    EXPECT_FALSE(mjpeg.standardError.contains("rounds")) << "Motion JPEG keeps the size";
}

} // namespace
