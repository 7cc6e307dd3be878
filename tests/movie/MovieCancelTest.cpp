// SPDX-License-Identifier: GPL-3.0-or-later
// Esc during a movie, Esc while idle, a close during a movie, and the movies made after them.
#include "movie/MovieFixture.h"

#include "support/YieldTicker.h"
#include "window/CheckList.h"
#include "window/FolderList.h"
#include "window/PreviewScrollBar.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using MovieCancelTest = MovieFixture;

TEST_F(MovieCancelTest, EscStopsAfterTheCurrentPositionLeavingAPlayableMovie) {
    const QStringList pictures = MakePictures("pics", 10);
    fMain& w = StartWithList("pics", pictures);
    const QString movie = ScriptMovie("cancelled.avi");
    bool enabledAfterEsc = false;
    bool busyAfterEsc = true;
    QString captionAfterEsc;
    AtPosition esc(w, 3, [&] {
        PressEsc(w);
        enabledAfterEsc =
            w.cmdWriteAVI->isEnabled() && w.cmdFileOpen->isEnabled() && w.cmdMarkAll->isEnabled();
        busyAfterEsc = w.Busy;
        captionAfterEsc = w.windowTitle();
        // The enabled button must not start a second movie inside the first.
        w.cmdWriteAVI->click();
    });

    w.cmdWriteAVI_Click();

    ASSERT_TRUE(esc.done);
    EXPECT_TRUE(enabledAfterEsc);
    EXPECT_FALSE(busyAfterEsc);
    EXPECT_EQ(captionAfterEsc, w.CaptionBase);
    EXPECT_EQ(fileDialogs.requests.size(), 1u) << "a second movie was started";
    EXPECT_EQ(w.windowTitle(), w.CaptionBase);
    EXPECT_EQ(w.lblStatus->text().toStdString(), "Esc=cancel.  Frame 3 saved.");
    EXPECT_EQ(w.lblPreview->text().toStdString(), "Creating movie frame 3 of 10");
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(w.CancelRequested);
    EXPECT_FALSE(w.MovieRunning);
    EXPECT_FALSE(w.Busy);
    EXPECT_EQ(w.AviFile, 0);
    EXPECT_FALSE(QFile::exists(w.TempBitmapPath)) << "the shutdown clean-up removes it";
    EXPECT_TRUE(QFile::exists(SettingsPath())) << "the shutdown clean-up saves the settings";

    const ProbedMovie probe = ProbeOf(movie.toStdString());
    EXPECT_EQ(probe.video.frameRate, "15/1");
    EXPECT_EQ(probe.framePts, (std::vector<int64_t>{0, 1, 2, 3}));
    ExpectFrames(movie, pictures.mid(0, 4), 32, 24);

    // The next movie in the same window runs to its end.
    const QString second = ScriptMovie("second.avi");
    w.cmdWriteAVI_Click();
    EXPECT_EQ(Std(shell.opened), Std({second}));
    EXPECT_EQ(w.lblPreview->text().toStdString(), "AVI is ready");
    ExpectFrames(second, pictures, 32, 24);
}

TEST_F(MovieCancelTest, EscBeforeThePositionsFrameStillLetsThatFrameIn) {
    // The scroller's change handling runs before the position's frame is written, and an Esc can
    // come in there: the frame is still written to the released file's stream.
    const QStringList pictures = MakePictures("pics", 4);
    fMain& w = StartWithList("pics", pictures, {1, 2, 3});
    const QString movie = ScriptMovie("early.avi");
    bool pressed = false;
    QObject::connect(w.HScroll1, &PreviewScrollBar::Change, &w, [&] {
        if (pressed || !w.MovieRunning || w.FrameIndex != 1) return;
        pressed = true;
        PressEsc(w);
        EXPECT_EQ(w.AviFile, 0);
    });

    w.cmdWriteAVI_Click();

    ASSERT_TRUE(pressed);
    EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
    EXPECT_TRUE(shell.opened.isEmpty());
    ExpectFrames(movie, {pictures[1]}, 32, 24);
}

TEST_F(MovieCancelTest, ClosingTheWindowAtAnyYieldEndsTheMovieQuietlyAndCleansUp) {
    const QStringList pictures = MakePictures("pics", 4);
    const int frameBytes = 32 * 24 * 3;
    bool closedDuringMovie = true;
    // A movie of four pictures yields a few times per position; the close is tried at each yield.
    for (int yield = 1; closedDuringMovie; ++yield) {
        SCOPED_TRACE(yield);
        QFile::remove(SettingsPath());
        messages.shown.clear();
        fMain& w = StartWithList("pics", pictures);
        const QString movie = ScriptMovie(QStringLiteral("closed%1.avi").arg(yield));
        closedDuringMovie = false;
        YieldTicker ticker([&](int n) {
            if (n != yield || !w.MovieRunning) return;
            closedDuringMovie = true;
            w.close();
        });

        w.cmdWriteAVI_Click();
        ticker.Stop();
        if (!closedDuringMovie) {
            EXPECT_EQ(Std(shell.opened), Std({movie})) << "the movie was done before this yield";
            break;
        }

        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
        EXPECT_TRUE(shell.opened.isEmpty());
        EXPECT_FALSE(w.MovieRunning);
        EXPECT_EQ(w.AviFile, 0);
        EXPECT_FALSE(QFile::exists(w.TempBitmapPath)) << "left behind";
        EXPECT_TRUE(ReadSettings().endsWith("UseErrorChecking\r\nFPS15\r\n")) << "settings not written: " << ReadSettings().toStdString();
        EXPECT_EQ(programEnd.ends, 0);
        // The frames written before the close, and nothing else.
        const QByteArray decoded = DecodedOf(movie.toStdString());
        ASSERT_EQ(decoded.size() % frameBytes, 0);
        const int written = static_cast<int>(decoded.size() / frameBytes);
        EXPECT_LE(written, 4);
        ExpectFrames(movie, pictures.mid(0, written), 32, 24);
    }
}

TEST_F(MovieCancelTest, AKeyThatClosesAMessageBoxDoesNotStopTheMovie) {
    // The key that dismisses a box shown during the movie is pressed in the box; its release then
    // reaches the window's control with the focus.
    const QStringList pictures = MakePictures("pics", 4);
    fMain& w = StartWithList("pics", pictures);
    const QString movie = ScriptMovie("kept.avi");
    QWidget box;
    AtPosition dismissed(w, 1, [&] {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space}) {
            QTest::keyPress(&box, key);
            QTest::keyRelease(target, key);
        }
    });

    w.cmdWriteAVI_Click();

    ASSERT_TRUE(dismissed.done);
    EXPECT_EQ(Std(shell.opened), Std({movie})) << "the movie ran to its end";
    ExpectFrames(movie, pictures, 32, 24);
}

TEST_F(MovieCancelTest, EscWhileIdleDoesNothingAndDoesNotStopTheNextMovie) {
    const QStringList pictures = MakePictures("pics", 4);
    fMain& w = Start();
    w.Dirlist->SetPath(Root() + "/pics");
    ASSERT_FALSE(w.cmdMarkAll->isEnabled());
    const QString caption = w.windowTitle();

    PressEsc(w);

    EXPECT_FALSE(w.CancelRequested);
    EXPECT_FALSE(w.cmdMarkAll->isEnabled()) << "an idle Esc enables nothing";
    EXPECT_FALSE(w.cmdWriteAVI->isEnabled());
    EXPECT_EQ(w.windowTitle(), caption);

    // An Esc that slipped through while idle still belongs to no movie.
    w.CancelRequested = true;
    LoadList(w, pictures, {0, 1, 2, 3});
    const QString movie = ScriptMovie("after.avi");
    w.cmdWriteAVI_Click();

    EXPECT_EQ(Std(shell.opened), Std({movie}));
    ExpectFrames(movie, pictures, 32, 24);
}

} // namespace
