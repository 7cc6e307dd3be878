// SPDX-License-Identifier: GPL-3.0-or-later
// The movie played in the preview before it is made.
#include "marking/LoadedListFixture.h"
#include "movie/FrameRate.h"
#include "support/TestJpeg.h"
#include "support/TimedFolder.h"
#include "support/WorkerWatch.h"

#include "window/CheckList.h"
#include "window/FolderList.h"
#include "window/PreviewImage.h"
#include "window/PreviewScrollBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>

namespace {
// Plays the marked pictures in the preview and checks the order, the pace and the ways to stop.
// The playback moves the scroller, so RecordMoves listens to the scroller's value and fills moves,
// which ExpectMovesWithin compares with the expected order. The waiting helpers keep the event
// loop running until the playback ends or enough moves have arrived. ExpectStoppedOnOnePicture
// then checks that the list focus, the scroller, the preview and the label agree on one picture.
class PlaybackTest : public LoadedListFixture {
protected:
    // The scroller positions the playback moved to, in order.
    void RecordMoves() {
        // An earlier recording is dropped first, or a second call in the same test would note each
        // move twice.
        QObject::disconnect(recording_);
        recording_ = QObject::connect(Window().HScroll1, &QScrollBar::valueChanged, Window().HScroll1,
                                      [this](int value) { moves.push_back(value); });
    }
    // Keys reach the window's own handler only in the active window.
    void Activate() {
        Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    }
    bool WaitUntilStopped(int milliseconds = 20000) {
        return QTest::qWaitFor([this] { return !Window().Playing(); }, milliseconds);
    }
    bool WaitForMoves(size_t count) {
        return QTest::qWaitFor([&] { return moves.size() >= count; }, 20000);
    }
    // Every move goes on in `order` (a picture may be dropped, none is shown out of turn).
    void ExpectMovesWithin(const std::vector<int>& order) {
        // The cursor only goes forwards through the order. With {3, 4, 6, 7} and moves 3, 6 it
        // matches 3, skips 4 as dropped and matches 6. A later move to 4 would run past the end
        // and fail, as would a repeated 6.
        size_t at = 0;
        for (int move : moves) {
            while (at < order.size() && order[at] != move)
                ++at;
            EXPECT_LT(at, order.size()) << "moved to " << move << " out of turn";
            ++at;
        }
    }
    // Where the playback stopped, the window shows one picture consistently.
    void ExpectStoppedOnOnePicture() {
        fMain& w = Window();
        EXPECT_FALSE(w.Playing());
        EXPECT_EQ(Focus(), Scroller());
        EXPECT_TRUE(PreviewShows(PicturePath(Scroller())));
        // The number in the label counts from 1, while the scroller counts from 0.
        EXPECT_TRUE(Label().endsWith(QStringLiteral("(%1)").arg(Scroller() + 1))) << Label().toStdString();
        EXPECT_FALSE(w.lblStatus->text().startsWith("Playing")) << w.lblStatus->text().toStdString();
    }
    std::vector<int> moves;

private:
    QMetaObject::Connection recording_;
};

TEST_F(PlaybackTest, ADoubleClickPlaysTheMarkedPicturesInTheMoviesOrderAndStopsAtTheLast) {
    LoadPictures(8);
    fMain& w = Window();
    w.txtFPS->setText("10");
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reverse" : "forwards");
        SetMarks("11011011");
        w.chkReverse->setChecked(reverse);
        w.HScroll1->SetValue(reverse ? 6 : 1);
        // In the second round the first recording is still connected and has noted the SetValue
        // above, so the moves are cleared only after the scroller is in place.
        moves.clear();
        RecordMoves();
        QTest::mouseDClick(w.imgPreview, Qt::LeftButton);
        ASSERT_TRUE(w.Playing());
        EXPECT_EQ(w.lblStatus->text(), "Playing at 10 pictures a second");
        ASSERT_TRUE(WaitUntilStopped());
        // The picture on show is where playback starts, so it causes no move. In "11011011"
        // entries 2 and 5 are unmarked: from 1 forwards that leaves 3, 4, 6, 7, and from 6
        // backwards 4, 3, 1, 0.
        ExpectMovesWithin(reverse ? std::vector<int>{4, 3, 1, 0} : std::vector<int>{3, 4, 6, 7});
        EXPECT_FALSE(moves.empty());
        ExpectStoppedOnOnePicture();
        EXPECT_EQ(w.lblStatus->text(), "Files loaded");
        EXPECT_EQ(Marks(), "11011011");
    }
    // Nothing was written: no settings file, and the frame rate stands as typed.
    EXPECT_FALSE(QFile::exists(SettingsPath()));
    EXPECT_EQ(w.txtFPS->text(), "10");
}

TEST_F(PlaybackTest, EnterInTheListOrOnTheScrollerPlaysAndEnterOrEscStopsAtThePictureShown) {
    LoadPictures(30);
    fMain& w = Window();
    Activate();
    w.txtFPS->setText("5");
    RecordMoves();
    // The keys go to whichever widget holds the focus when the stop runs, so each entry works for
    // both the scroller and the list.
    const std::function<void()> stops[] = {
        [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
        [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); },
        [&] { QTest::mouseDClick(w.imgPreview, Qt::LeftButton); },
    };
    // Two starting widgets and three stops make six runs. Each starts at the picture where the one
    // before stopped, so the list must be long enough for all of them to move on.
    for (QWidget* focus : std::initializer_list<QWidget*>{w.HScroll1, w.lstDIBList}) {
        for (const auto& stop : stops) {
            focus->setFocus();
            const int from = Scroller();
            moves.clear();
            QTest::keyClick(focus, Qt::Key_Enter);
            ASSERT_TRUE(w.Playing());
            ASSERT_TRUE(WaitForMoves(2));
            stop();
            EXPECT_FALSE(w.Playing());
            const int at = Scroller();
            EXPECT_GT(at, from);
            ExpectStoppedOnOnePicture();
            // Stopped means stopped: nothing moves on.
            QTest::qWait(400);
            EXPECT_EQ(Scroller(), at);
        }
    }
}

TEST_F(PlaybackTest, WhateverTakesThePreviewOverStopsThePlaybackFirst) {
    const QString other = MakeFolder("other");
    AddPicture(other, "x.jpg");
    const struct {
        const char* what;
        std::function<void(fMain&)> act;
    } cases[] = {
        {"a load", [](fMain& w) { w.cmdFileOpen_Click(); }},
        {"a folder change", [&](fMain& w) { w.Dirlist->SetPath(other); }},
        {"a movie",
         [&](fMain& w) {
             fileDialogs.Cancel();
             w.cmdWriteAVI_Click();
         }},
        {"the user moving the scroller",
         [](fMain& w) { w.HScroll1->SetValue(w.HScroll1->Value() == 1 ? 2 : 1); }},
        {"the close", [](fMain& w) { w.close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh load, because the one before may have changed the folder
        // or closed the window.
        LoadPictures(20);
        fMain& w = Window();
        // At 2 pictures a second one picture lasts 500 ms, so the 700 ms wait below is long enough
        // to reveal a playback that goes on.
        w.txtFPS->setText("2");
        w.StartPlayback();
        ASSERT_TRUE(w.Playing());
        c.act(w);
        EXPECT_FALSE(w.Playing());
        EXPECT_FALSE(w.Busy);
        EXPECT_FALSE(w.lblStatus->text().startsWith("Playing")) << w.lblStatus->text().toStdString();
        const int at = Scroller();
        QTest::qWait(700);
        EXPECT_EQ(Scroller(), at) << "the playback goes on";
    }
}

TEST_F(PlaybackTest, NothingPlaysWithoutAListMarkedPicturesOrAFrameRate) {
    ShowPictures(4);
    fMain& w = Window();
    // Each obstacle is removed before the next is set up: the list is loaded, then the rate is
    // corrected to 12, then the marks are put back. So every refusal has a single cause.
    w.StartPlayback();
    EXPECT_FALSE(w.Playing()) << "browsing before the list is loaded";
    w.cmdFileOpen_Click();
    w.txtFPS->setText("31");
    w.StartPlayback();
    EXPECT_FALSE(w.Playing());
    EXPECT_EQ(w.lblStatus->text(), FrameRateFaultMessage(FrameRateFault::OutOfRange));
    // A refused rate is left as typed and is not replaced by a valid one.
    EXPECT_EQ(w.txtFPS->text(), "31");
    w.txtFPS->setText("12");
    SetMarks("0000");
    w.StartPlayback();
    EXPECT_FALSE(w.Playing());
    EXPECT_EQ(w.lblStatus->text(), "No picture is marked, so there is nothing to play");
    SetMarks("1111");
    w.Busy = true;
    w.StartPlayback();
    EXPECT_FALSE(w.Playing());
}

TEST_F(PlaybackTest, ThePicturesComeFromTheWorkersNotTheWindowsThread) {
    const QString folder = MakeFolder("big");
    for (int i = 0; i < 12; ++i)
        WriteTestJpeg(folder + QStringLiteral("/p%1.jpg").arg(i, 2, 10, QChar('0')), 480, 360,
                      static_cast<uint32_t>(i), 95);
    // The files must be larger than the 8 KB allowance below. With smaller ones, a picture read on
    // the window's thread could stay under the limit.
    ASSERT_GT(QFile(folder + "/p00.jpg").size(), 8 * 1024);
    fMain& w = Start();
    ShowFolder(folder);
    w.cmdFileOpen_Click();
    w.txtFPS->setText("20");
    RecordMoves();
    // The count starts after the list is loaded, so reading done by the load is left out.
    const int64_t before = BytesReadSoFar();
    w.StartPlayback();
    ASSERT_TRUE(WaitUntilStopped());
    EXPECT_LT(BytesReadSoFar() - before, 8 * 1024);
    EXPECT_FALSE(moves.empty());
}

TEST_F(PlaybackTest, ThePreviewsTooltipTellsHowToPlayAndWhenThePictureOnShowWasTaken) {
    const TimedFolder timed = WriteTimedFolder(MakeFolder("timed"));
    fMain& w = Start();
    // Until the pointer rests on the picture, the tooltip tells how to play.
    const QString hint = w.imgPreview->toolTip();
    EXPECT_TRUE(hint.startsWith("Double-click the picture to play the marked pictures"))
        << hint.toStdString();
    EXPECT_TRUE(hint.contains("press Enter in the list or on the scroll bar")) << hint.toStdString();
    ShowFolder(Root() + "/timed");
    w.cmdFileOpen_Click(); // in name order
    // The intervals compare instants, not clock faces. Position 3 at 11:00:20 +01:00 is 10:00:20
    // UTC and position 2 at 05:00:25 -05:00 is 10:00:25 UTC, so position 3 comes 5 s before.
    const struct {
        int position;
        QString time;
    } cases[] = {
        {0, "No capture time"}, // a_no_exif
        {1, "Taken 2023-11-15 05:00:05 -05:00, the previous picture has no capture time"},
        {2, "Taken 2023-11-15 05:00:25 -05:00, 20 s after the previous picture"},
        {3, "Taken 2023-11-15 11:00:20 +01:00, 5 s before the previous picture"},
        {6, "Taken 2023-11-15 11:00:10 +01:00, 10 s after the previous picture"},
        {7, "Taken 2023-11-15 11:00:15.7 +01:00, 5.7 s after the previous picture"},
        {8, "Taken 2023-11-15 11:00:15.2 +01:00, 0.5 s before the previous picture"},
    };
    for (const auto& c : cases) {
        w.HScroll1->SetValue(c.position);
        EXPECT_EQ(w.PreviewToolTip(), hint + '\n' + c.time) << c.position;
    }
    // The tooltip is made when the pointer rests on the picture.
    w.HScroll1->SetValue(2);
    // The event is sent by hand, as a resting pointer would cause it, and the widget's own tooltip
    // must then carry the hint and the time for position 2.
    QHelpEvent rest(QEvent::ToolTip, QPoint(10, 10), w.imgPreview->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(w.imgPreview, &rest);
    EXPECT_EQ(w.imgPreview->toolTip(),
              hint + "\nTaken 2023-11-15 05:00:25 -05:00, 20 s after the previous picture");
}
} // namespace
