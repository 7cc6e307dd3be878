// SPDX-License-Identifier: GPL-3.0-or-later
// Movies that stop before their end: failures of the pictures, the temporary bitmap, the video
// library and the list, and what the user is told about each.
#include "movie/MovieFixture.h"

#include "video/AviRecords.h"
#include "support/TestJpeg.h"
#include "window/CheckList.h"
#include "window/FolderList.h"

#include "support/WindowChecks.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <sys/stat.h>

namespace {

using MovieStopTest = MovieFixture;


// The picture goes after the list was loaded, so its entry is still there and the failure comes at
// position 2, with two frames already written.
TEST_F(MovieStopTest, DeletedPictureEndsTheMovieAfterTheFramesWrittenAndSaysSo) {
    const QStringList pictures = MakePictures("pics", 5);
    fMain& w = StartWithList("pics", pictures);
    ASSERT_TRUE(QFile::remove(pictures[2]));
    const QString movie = ScriptMovie("deleted.avi");

    w.cmdWriteAVI_Click();

    EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
    EXPECT_EQ(w.lblStatus->text().toStdString(), "Movie stopped: IMG_0003.jpg: File not found");
    EXPECT_TRUE(shell.opened.isEmpty());
    ExpectWindowRestored(w);
    EXPECT_EQ(w.windowTitle().toStdString(), w.CaptionBase.toStdString())
        << "no movie is being made any more";
    // The probe and the decoded frames show that the stopped movie was still completed into a
    // readable file at 15 frames a second.
    const ProbedMovie probe = ProbeOf(movie.toStdString());
    EXPECT_EQ(probe.video.frameRate, "15/1");
    ExpectFrames(movie, {pictures[0], pictures[1]}, 32, 24);
}

// The temporary bitmap comes before the choice of compression, so this failure leaves no options
// offered and no movie file behind.
TEST_F(MovieStopTest, UnwritableTemporaryBitmapStopsAtTheFirstPictureAndSaysSo) {
    const QStringList pictures = MakePictures("pics", 3);
    fMain& w = StartWithList("pics", pictures);
    // A folder where the bitmap should be: no file can be written there, whoever runs the test.
    ASSERT_TRUE(QDir().mkpath(w.TempBitmapPath));
    const QString movie = ScriptMovie("temp.avi");
    compression.answers.clear(); // the compression dialog is never reached

    w.cmdWriteAVI_Click();

    EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
    EXPECT_EQ(w.lblStatus->text().toStdString(), "Movie stopped: tmp_flickbrook.bmp: Path/File access error");
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_TRUE(compression.offers.empty());
    ExpectWindowRestored(w);
    EXPECT_FALSE(QFile::exists(movie)) << "a file that never got its header is removed";
}

// Entries 1 and 2 are the marked ones, yet the unreadable entry 0 ends the movie: the first entry
// has to decode even when it gives no frame.
TEST_F(MovieStopTest, FirstEntryThatDoesNotDecodeEndsWithItsMessage) {
    const QStringList pictures = MakePictures("pics", 3);
    fMain& w = StartWithList("pics", pictures, {1, 2});
    // Overwritten once the list is loaded, so the entry stays in the list and fails when the movie
    // reads it.
    WriteTextAsJpg(pictures[0]);
    fileDialogs.Answer(WorkFolder() + "/first.avi");

    w.cmdWriteAVI_Click();

    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Could not load first bitmap file in list!");
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(messages.shown[0].title, "Flickbrook");
    EXPECT_TRUE(compression.offers.empty());
    EXPECT_TRUE(shell.opened.isEmpty());
    ExpectWindowRestored(w);
}

// Both movies run in one window, so a picture decoded for the first could still be at hand. A
// failed entry 0 must end the second movie, not reuse it.
TEST_F(MovieStopTest, FirstEntryThatDoesNotDecodeIsNotReplacedByThePreviousMoviesPicture) {
    const QStringList pictures = MakePictures("pics", 3);
    fMain& w = StartWithList("pics", pictures);
    ScriptMovie("one.avi");
    w.cmdWriteAVI_Click();
    ASSERT_EQ(shell.opened.size(), 1);

    WriteTextAsJpg(pictures[0]);
    fileDialogs.Answer(WorkFolder() + "/two.avi");
    w.cmdWriteAVI_Click();

    EXPECT_EQ(Std(messages.Texts()), Std({"Could not load first bitmap file in list!"}));
    EXPECT_EQ(shell.opened.size(), 1);
}

TEST_F(MovieStopTest, RefusedFormatNamesThePathInItsMessage) {
    // MPEG-4 Part 2 frames are at most 8191 pixels wide.
    const QString folder = MakeFolder("pics");
    // 8200 pixels is 9 above the limit, and the height of 8 keeps the picture small, so the width
    // is what is refused.
    const QStringList pictures = {AddPicture(folder, "IMG_0001.jpg", 8200, 8, 1)};
    fMain& w = StartWithList("pics", pictures);
    const QString movie = ScriptMovie("wide.avi", vfw::MakeFourCC("XVID"));

    w.cmdWriteAVI_Click();

    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text.toStdString(),
              "Could not open " + movie.toStdString() + " for writing.");
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Information);
    EXPECT_EQ(messages.shown[0].title, "Flickbrook");
    EXPECT_TRUE(shell.opened.isEmpty());
    ExpectWindowRestored(w);
}

// A folder that is not there, and a fifo (which no movie could be written to: nothing reads it).
TEST_F(MovieStopTest, UnopenableMoviePathNamesThePathInItsMessage) {
    const QStringList pictures = MakePictures("pics", 2);
    fMain& w = StartWithList("pics", pictures);
    const QString fifo = WorkFolder() + "/fifo.avi";
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The messages are cleared in each round, so each path has to give exactly one message of its
    // own.
    for (const QString& movie : {Root() + "/no such folder/movie.avi", fifo}) {
        messages.shown.clear();
        fileDialogs.Answer(movie);

        w.cmdWriteAVI_Click();

        EXPECT_EQ(Std(messages.Texts()), Std({"Could not open " + movie + " for writing."}));
        EXPECT_TRUE(compression.offers.empty());
        ExpectWindowRestored(w);
    }
    // lstat reads the entry itself, without opening it: the refused movie must have left the fifo
    // in place, neither removed nor replaced by a file.
    struct stat st {};
    ASSERT_EQ(lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A cancel here comes before the first side effect: no temporary bitmap, no compression dialog, no
// new file. The request itself is checked too, as it is recorded even when cancelled.
TEST_F(MovieStopTest, CancelledSaveDialogCreatesNothing) {
    const QStringList pictures = MakePictures("pics", 2);
    fMain& w = StartWithList("pics", pictures);
    fileDialogs.Cancel();
    const QStringList before = QDir(WorkFolder()).entryList(QDir::Files);

    w.cmdWriteAVI_Click();

    ASSERT_EQ(fileDialogs.requests.size(), 1u);
    const FileDialogRequest& asked = fileDialogs.requests[0];
    EXPECT_EQ(asked.kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(asked.title, "Choose a filename to save AVI to...");
    EXPECT_EQ(asked.fileName, "TimeLapse.avi");
    EXPECT_EQ(asked.defaultExt, "avi");
    EXPECT_EQ(asked.initialFolder, w.Dirlist->Path());
    EXPECT_EQ(Std(asked.filterPatterns), Std({"*.avi", "*.mp4"})) << "AVI first, then MP4";
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(compression.offers.empty());
    EXPECT_EQ(QDir(WorkFolder()).entryList(QDir::Files), before);
    EXPECT_FALSE(QFile::exists(w.TempBitmapPath));
    ExpectWindowRestored(w);
}

// Unlike a cancelled save dialog, this cancel comes once a movie path has been chosen, so the
// absence of a file there is checked as well.
TEST_F(MovieStopTest, CancelledCompressionDialogEndsSilentlyWithoutFrames) {
    const QStringList pictures = MakePictures("pics", 3);
    fMain& w = StartWithList("pics", pictures);
    const QString movie = WorkFolder() + "/cancelled.avi";
    fileDialogs.Answer(movie);
    compression.Cancel();
    // Kept before the click, so the check needs no fixed text: whatever stood there must still
    // stand there after the cancel.
    const std::string status = w.lblStatus->text().toStdString();

    w.cmdWriteAVI_Click();

    EXPECT_EQ(compression.offers.size(), 1u);
    EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_EQ(w.lblStatus->text().toStdString(), status) << "a cancel is no failure to report";
    ExpectWindowRestored(w);
    EXPECT_FALSE(QFile::exists(movie)) << "a file that never got its header is removed";
}

TEST_F(MovieStopTest, FolderChangeThatEmptiesTheListEndsTheMovieAndSaysSo) {
    const QStringList pictures = MakePictures("pics", 6);
    MakePictures("other", 2);
    fMain& w = StartWithList("pics", pictures);
    const QString movie = ScriptMovie("changed.avi");
    // Entries 0 and 1 have their frames by the time this runs, and the new folder empties the list
    // under the running movie, so position 2 has no picture to read.
    AtPosition change(w, 2, [&] { w.Dirlist->SetPath(Root() + "/other"); });

    w.cmdWriteAVI_Click();

    EXPECT_TRUE(change.done);
    EXPECT_EQ(w.lblStatus->text().toStdString(), "Movie stopped: the picture list changed");
    EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_FALSE(w.Busy);
    EXPECT_FALSE(w.MovieRunning);
    // The handle is back to 0, so the window holds no open movie after the early end.
    EXPECT_EQ(w.AviFile, 0);
    // The change came in the yield of position 2, before its frame: that picture is gone from the list.
    ExpectFrames(movie, {pictures[0], pictures[1]}, 32, 24);
}

TEST_F(MovieStopTest, MarksChangedDuringTheMovieAreReadAtEachPosition) {
    const QStringList pictures = MakePictures("pics", 6);
    fMain& w = StartWithList("pics", pictures, {0, 1, 2});
    const QString movie = ScriptMovie("marks.avi");
    // Runs at position 1, while entries 2 and 4 are still ahead. Taking the mark off 2 and putting
    // it on 4 turns the expected frames from 0, 1, 2 into 0, 1, 4; marks copied at the start would
    // still give 2.
    AtPosition remark(w, 1, [&] {
        w.lstDIBList->SetSelected(2, false);
        w.lstDIBList->SetSelected(4, true);
    });

    w.cmdWriteAVI_Click();

    EXPECT_TRUE(remark.done);
    ExpectFrames(movie, {pictures[0], pictures[1], pictures[4]}, 32, 24);
}

} // namespace
