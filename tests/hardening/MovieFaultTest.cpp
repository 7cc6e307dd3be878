// SPDX-License-Identifier: GPL-3.0-or-later
#include "hardening/FaultFixture.h"

#include "video/AviRecords.h"
#include "video/Compressors.h"
#include "support/ScratchMount.h"
#include "support/TestJpeg.h"
#include "support/UnfinishedMovie.h"
#include "support/YieldTicker.h"
#include "video/FileSizeLimit.h"
#include "window/CheckList.h"
#include "window/FolderList.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <memory>

namespace {
using MovieFaultTest = FaultFixture;

const char* const RootOnly = "needs root to mount a small scratch file system";

TEST_F(MovieFaultTest, ReadOnlyOutputFolderIsReportedAndNothingIsLost) {
    LoadPictures(3);
    const auto before = PictureBytes();
    ScratchMount volume(Root() + "/readonly", "size=1m");
    if (!volume.Mounted() || !volume.MakeReadOnly()) GTEST_SKIP() << RootOnly;
    const QString output = Root() + "/readonly/movie.avi";

    MakeMovie(output);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Could not open " + output + " for writing.");
    EXPECT_TRUE(shell.opened.isEmpty());
    ExpectUsable();
    EXPECT_EQ(PictureBytes(), before);

    // The next movie, somewhere writable, is made as usual.
    MakeMovie(Root() + "/movie.avi");
    EXPECT_EQ(FramesIn(Root() + "/movie.avi"), 3);
}

TEST_F(MovieFaultTest, DiskFillingUpMidMovieStopsWithTheMessageAndKeepsWhatFits) {
    // Each uncompressed 64x48 frame takes about 9 KB: the volume fills up after a few of them.
    LoadPictures(40, 64, 48);
    const auto before = PictureBytes();
    ScratchMount volume(Root() + "/small", "size=96k");
    if (!volume.Mounted()) GTEST_SKIP() << RootOnly;
    const QString output = Root() + "/small/movie.avi";

    MakeMovie(output);
    // What is left on the full volume ends with its last whole frame, reads cleanly, and is said.
    const int64_t kept = FramesIn(output);
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 40);
    EXPECT_EQ(messages.Texts(),
              QStringList{QStringLiteral("The disk is full: '%1' holds the first %2 of 40 frames.").arg(output).arg(kept)});
    EXPECT_EQ(QDir(Root() + "/small").entryList(QDir::Files | QDir::Hidden), QStringList{"movie.avi"})
        << "nothing else is left on the volume";
    ExpectUsable();
    EXPECT_EQ(PictureBytes(), before);

    QFile::remove(output);
    MakeMovie(Root() + "/movie.avi");
    EXPECT_EQ(FramesIn(Root() + "/movie.avi"), 40);
}

TEST_F(MovieFaultTest, DiskFullWhileTheMovieIsCompletedIsAFailureNotAFinishedMovie) {
    const int count = 6;
    LoadPictures(count);
    fMain& w = Window();
    const QString lastFrame = QStringLiteral("Esc=cancel.  Frame %1 saved.").arg(count - 1);
    for (const char* compressor : {"DIB ", "MJPG", "XVID", "H264"}) {
        SCOPED_TRACE(compressor);
        if (vfw::FindCompressor(vfw::MakeFourCC(compressor)) == nullptr) continue;
        const QString output = Root() + QStringLiteral("/%1.avi").arg(QString::fromLatin1(compressor).trimmed());
        messages.shown.clear();
        shell.opened.clear();
        // Once every frame is in, the movie file cannot grow any more: the index, the header
        // counts and whatever the compressor still holds find the disk full.
        std::unique_ptr<FileSizeLimit> full;
        YieldTicker ticker([&](int) {
            if (!full && w.lblStatus->text() == lastFrame)
                full = std::make_unique<FileSizeLimit>(
                    static_cast<rlim_t>(QFileInfo(UnfinishedMovieIn(Root())).size()));
        });

        MakeMovie(output, compressor);
        ticker.Stop();
        const bool limited = full != nullptr;
        full.reset();

        ASSERT_TRUE(limited) << "the last frame was never reported";
        EXPECT_TRUE(shell.opened.isEmpty()) << "an unfinished movie was opened";
        // What reached the disk still reads; a compressor that held every frame back got none there.
        const QString said = QFile::exists(output)
                                 ? QStringLiteral("The disk is full: '%1' holds the first %2 of %3 frames.")
                                       .arg(output)
                                       .arg(FramesIn(output))
                                       .arg(count)
                                 : "The disk is full: not one frame could be written to '" + output + "'.";
        EXPECT_EQ(messages.Texts(), QStringList{said});
        EXPECT_NE(w.lblStatus->text(), "AVI file is ready");
        EXPECT_NE(w.lblPreview->text(), "AVI is ready");
        ExpectUsable();

        // With room again, the same window finishes the same movie.
        shell.opened.clear();
        MakeMovie(output, compressor);
        EXPECT_EQ(shell.opened, QStringList{output});
        EXPECT_EQ(FramesIn(output), count);
    }
}

TEST_F(MovieFaultTest, MissingOrUnwritableTemporaryFolderStopsTheMovieAndSaysWhy) {
    environment.temp = Root() + "/no-such-folder";
    LoadPictures(3);
    const QString output = Root() + "/movie.avi";
    MakeMovie(output);
    EXPECT_TRUE(shell.opened.isEmpty());
    ExpectUsable();
    EXPECT_TRUE(Window().lblStatus->text().startsWith("Movie stopped")) << Window().lblStatus->text().toStdString();

    // Once the folder is there, the same window makes the movie.
    QDir().mkpath(Root() + "/no-such-folder");
    MakeMovie(output);
    EXPECT_EQ(FramesIn(output), 3);
    EXPECT_EQ(shell.opened, QStringList{output});
}

TEST_F(MovieFaultTest, PicturesDamagedAfterLoadingNeverStopTheWindow) {
    LoadPictures(6);
    // Truncated: not decodable, so the previous frame stands in for it.
    QFile truncated(PicturePath(2));
    ASSERT_TRUE(truncated.resize(truncated.size() / 2));
    // Deleted: the movie stops there, with the frames written so far.
    QFile::remove(PicturePath(4));
    const QString output = Root() + "/movie.avi";
    MakeMovie(output);
    ExpectUsable();
    EXPECT_TRUE(Window().lblStatus->text().startsWith("Movie stopped")) << Window().lblStatus->text().toStdString();
    EXPECT_EQ(FramesIn(output), 4);
    EXPECT_TRUE(shell.opened.isEmpty());
}

TEST_F(MovieFaultTest, PictureFolderRemovedWhileShown) {
    LoadPictures(3);
    QDir(pictures).removeRecursively();
    fMain& w = Window();
    // Browsing, loading and making a movie of a folder that is gone: messages at most, no crash.
    w.HScroll1_Change();
    w.cmdFileOpen_Click();
    EXPECT_EQ(w.lstDIBList->ListCount(), 0);
    EXPECT_EQ(w.lblStatus->text(), "Files loaded");
    MakeMovie(Root() + "/movie.avi");
    ExpectUsable();
    EXPECT_TRUE(shell.opened.isEmpty());
}

TEST_F(MovieFaultTest, EscAtEveryYieldCancelsCleanlyAndTheNextMovieRunsToItsEnd) {
    LoadPictures(4);
    const auto before = PictureBytes();
    fMain& w = Window();
    int movies = 0;
    // A movie of four pictures yields a few times per picture; Esc is tried at each of them.
    for (int yield = 1; yield <= 16; ++yield) {
        const QString output = Root() + QStringLiteral("/cancel%1.avi").arg(yield);
        YieldTicker ticker([&](int n) {
            if (n != yield || !w.MovieRunning) return;
            // Delivered as a key is: to the control with the focus.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(target, &release);
        });
        MakeMovie(output);
        ticker.Stop();
        EXPECT_TRUE(messages.shown.empty()) << "Esc at yield " << yield;
        ExpectUsable();
        ++movies;
        if (shell.opened.isEmpty()) {
            // Cancelled: whatever was written is a movie a reader can open.
            EXPECT_GE(FramesIn(output), 0) << "Esc at yield " << yield;
        } else {
            // The movie was done before this yield came: it is complete.
            EXPECT_EQ(FramesIn(output), 4);
            break;
        }
    }
    EXPECT_GT(movies, 1);
    // One more, without Esc, runs to its end.
    shell.opened.clear();
    const QString last = Root() + "/last.avi";
    MakeMovie(last);
    EXPECT_EQ(shell.opened, QStringList{last});
    EXPECT_EQ(FramesIn(last), 4);
    EXPECT_EQ(PictureBytes(), before);
}

TEST_F(MovieFaultTest, OnlyTheMovieTheSettingsAndTheTemporaryBitmapAreWritten) {
    LoadPictures(3);
    const QString output = Root() + "/out/movie.avi";
    QDir().mkpath(Root() + "/out");
    MakeMovie(output);
    EXPECT_EQ(QDir(Root() + "/out").entryList(QDir::Files | QDir::Hidden), QStringList{"movie.avi"});
    // The bitmap lies in the window's own folder in TEMP.
    const QString own = QFileInfo(Window().TempBitmapPath).path();
    EXPECT_EQ(QDir(TempFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(own).fileName()});
    EXPECT_EQ(QDir(own).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"tmp_flickbrook.bmp"});
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files | QDir::Hidden).size(), 3);
    Window().close();
    EXPECT_TRUE(QDir(own).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}
} // namespace
