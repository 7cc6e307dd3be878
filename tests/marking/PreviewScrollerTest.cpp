// SPDX-License-Identifier: GPL-3.0-or-later
#include "marking/LoadedListFixture.h"

#include "support/YieldTicker.h"
#include "window/CheckList.h"
#include "window/PreviewImage.h"
#include "window/PreviewScrollBar.h"

#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QTest>
#include <cstdint>
#include <vector>

// Moves the scroller under the preview by value, key, drag and nested events, and checks what
// follows it. Before the list is loaded the scroller only browses the folder's pictures.
// Afterwards a change also moves the list focus and writes the label with the picture's mark and
// number. While the window is busy the focus still follows, but the preview and the label stay.
// Blank pictures and marker texts are planted before a move so that a reload or a rewrite can be
// told from leftovers.
class PreviewScrollerTest : public LoadedListFixture {};

TEST_F(PreviewScrollerTest, BeforeLoadingTheScrollerBrowsesTheCensus) {
    ShowPictures(12);
    const QString censusText = Label();
    ASSERT_EQ(censusText, "Preview, 12 pictures in this folder");

    Window().HScroll1->SetValue(7);

    EXPECT_TRUE(PreviewShows(PicturePath(7)));
    EXPECT_EQ(Window().lstDIBList->ListCount(), 0);
    EXPECT_EQ(Label(), censusText);
    EXPECT_TRUE(messages.shown.empty());
}

// What a value change does in each phase of the program.
TEST_F(PreviewScrollerTest, PhasesDecideWhatFollowsTheScroller) {
    struct Phase {
        const char* name;
        bool busy, listLoaded;
        bool previewFollows, labelFollows;
    };
    // The preview and the label follow only when the list is loaded and the window is not busy.
    // The focus follows in all three phases, as the list really holds its six entries and only the
    // flags vary.
    const Phase phases[] = {
        {"loading the list", true, false, false, false},
        {"marking", false, true, true, true},
        {"movie creation", true, true, false, false},
    };
    LoadPictures(6);
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.name);
        // The return to 0 still runs under the flags of the previous round and may load a picture
        // or write the label. The preview and the label are therefore reset after it, and the new
        // flags are set last.
        Window().HScroll1->SetValue(0);
        Window().imgPreview->SetPicture(QImage());
        Window().lblPreview->setText("before");
        Window().Busy = p.busy;
        Window().ListLoaded = p.listLoaded;

        Window().HScroll1->SetValue(4);

        EXPECT_EQ(Focus(), 4);
        EXPECT_EQ(PreviewShows(PicturePath(4)), p.previewFollows);
        EXPECT_EQ(Label(), p.labelFollows ? "Press Space to UNMARK this picture (5)" : "before");
    }
}

TEST_F(PreviewScrollerTest, TheLabelStatesTheMarkAndNumberOfThePictureOnShow) {
    LoadPictures(12);
    Window().lstDIBList->SetSelected(9, false);

    Window().HScroll1->SetValue(9);

    EXPECT_TRUE(PreviewShows(PicturePath(9)));
    EXPECT_EQ(Focus(), 9);
    EXPECT_EQ(Label(), "Press Space to MARK this picture (10)");
    EXPECT_EQ(LabelColour(), Red);

    Window().HScroll1->SetValue(10);

    EXPECT_EQ(Label(), "Press Space to UNMARK this picture (11)");
    EXPECT_EQ(LabelColour(), Black);
}

TEST_F(PreviewScrollerTest, SpaceOnTheScrollerTogglesThePictureOnShow) {
    LoadPictures(12);
    Window().HScroll1->SetValue(9);
    Window().HScroll1->setFocus();

    // The first toggle comes from a real key press and release, the second from a direct call of
    // the release handler. Both must flip entry 9 alone, and both write the label without a
    // number.
    QTest::keyClick(Window().HScroll1, Qt::Key_Space);

    EXPECT_EQ(Marks(), "111111111011");
    EXPECT_EQ(Label(), "Press Space to MARK this picture");
    EXPECT_EQ(LabelColour(), Red);

    Window().HScroll1_KeyUp(' ', 0);

    EXPECT_EQ(Marks(), "111111111111");
    EXPECT_EQ(Label(), "Press Space to UNMARK this picture");
    EXPECT_EQ(LabelColour(), Black);
    EXPECT_EQ(Scroller(), 9);
    EXPECT_EQ(Focus(), 9);
}

TEST_F(PreviewScrollerTest, OtherKeysAndAnEmptyListLeaveTheMarksAlone) {
    ShowPictures(3);
    Window().HScroll1_KeyUp(' ', 0); // nothing loaded yet
    EXPECT_TRUE(messages.shown.empty());

    Window().cmdFileOpen_Click();
    Window().HScroll1_KeyUp('A', 0);
    Window().HScroll1_KeyUp(13, 0);

    EXPECT_EQ(Marks(), "111");
    // The number shows that no toggle took place, as a toggle writes the label without one.
    EXPECT_EQ(Label(), "Press Space to UNMARK this picture (1)");
}

TEST_F(PreviewScrollerTest, KeysMoveTheScrollerAndEverythingFollows) {
    struct Case {
        Qt::Key key;
        int to;
    };
    // Back with Left, Up and Page Up, on with Right, Down and Page Down (the page is one picture).
    const Case cases[] = {{Qt::Key_Right, 3}, {Qt::Key_Down, 3},   {Qt::Key_PageDown, 3}, {Qt::Key_Left, 1},
                          {Qt::Key_Up, 1},    {Qt::Key_PageUp, 1}, {Qt::Key_Home, 0},     {Qt::Key_End, 4}};
    LoadPictures(5);
    Window().HScroll1->setFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        // Starting from the middle of five pictures tells the keys apart: a step ends at 1 or 3,
        // Home at 0 and End at 4.
        Window().HScroll1->SetValue(2);

        QTest::keyClick(Window().HScroll1, c.key);

        EXPECT_EQ(Scroller(), c.to);
        EXPECT_EQ(Focus(), c.to);
        EXPECT_TRUE(PreviewShows(PicturePath(c.to)));
        EXPECT_EQ(Label(), QString("Press Space to UNMARK this picture (%1)").arg(c.to + 1));
    }
    EXPECT_EQ(Marks(), "11111");
}

TEST_F(PreviewScrollerTest, ADragShowsThePicturesAlongTheWay) {
    LoadPictures(6);
    PreviewScrollBar* scroller = Window().HScroll1;
    int changes = 0, scrolls = 0;
    QObject::connect(scroller, &PreviewScrollBar::Change, scroller, [&] { ++changes; });
    QObject::connect(scroller, &PreviewScrollBar::Scroll, scroller, [&] { ++scrolls; });

    // While the slider is held, each new position raises Scroll and already brings the preview and
    // the focus along. Change comes once, on release, so two positions give two scrolls and one
    // change.
    scroller->setSliderDown(true);
    scroller->setSliderPosition(3);

    EXPECT_EQ(scrolls, 1);
    EXPECT_TRUE(PreviewShows(PicturePath(3)));
    EXPECT_EQ(Focus(), 3);
    EXPECT_EQ(Label(), "Press Space to UNMARK this picture (4)");

    scroller->setSliderPosition(5);
    scroller->setSliderDown(false);

    EXPECT_EQ(scrolls, 2);
    EXPECT_EQ(changes, 1); // the end of the drag
    EXPECT_TRUE(PreviewShows(PicturePath(5)));
    EXPECT_EQ(Focus(), 5);
}

TEST_F(PreviewScrollerTest, NestedMovesEndDescribingTheLatestValue) {
    LoadPictures(8);
    PreviewScrollBar* scroller = Window().HScroll1;
    // Arrives while the change to 3 yields, and runs nested inside it.
    QMetaObject::invokeMethod(
        scroller, [scroller] { scroller->SetValue(6); }, Qt::QueuedConnection);

    scroller->SetValue(3);

    EXPECT_EQ(Scroller(), 6);
    EXPECT_EQ(Focus(), 6);
    EXPECT_TRUE(PreviewShows(PicturePath(6)));
    EXPECT_EQ(Label(), "Press Space to UNMARK this picture (7)");
}

TEST_F(PreviewScrollerTest, ChangesNestOnlySoDeepAndTheNewestValueIsShown) {
    LoadPictures(8);
    fMain& w = Window();
    // Every yield of a change delivers the next tick, which moves the scroller again: a change
    // nested in each yield, as a held arrow key over big pictures gives. Where each tick runs on
    // the stack tells how deep the changes are nested.
    constexpr int Moves = 300;
    std::vector<uintptr_t> stackAt;
    YieldTicker ticker([&](int tick) {
        // The address of a local variable stands for the stack depth. It is volatile so that it
        // really exists in memory.
        volatile char here = 0;
        stackAt.push_back(reinterpret_cast<uintptr_t>(&here));
        if (tick == Moves) {
            ticker.Stop();
            return;
        }
        // Neighbouring ticks ask for different values, so each one is a real change: tick 1 moves
        // to 2, and tick 299 moves to 300 % 8 = 4, the value expected at the end. Tick 300 only
        // stops the ticker.
        w.HScroll1->SetValue((tick + 1) % 8);
    });

    w.HScroll1->SetValue(1);

    ASSERT_EQ(stackAt.size(), size_t{Moves});
    // Ticks count from 1, hence the index. The subtraction takes the stack to grow towards lower
    // addresses, so a deeper tick gives a larger result.
    auto depth = [&](int tick) { return stackAt[0] - stackAt[static_cast<size_t>(tick - 1)]; };
    EXPECT_GT(depth(40), 0u);
    // Nesting that grew with every move would be over seven times as deep at tick 300 as at tick
    // 40. The limit of one and a half times allows only small variation.
    EXPECT_LE(depth(Moves), depth(40) * 3 / 2) << "the nesting grew with every move";
    const int newest = Moves % 8;
    EXPECT_EQ(Scroller(), newest);
    EXPECT_EQ(Focus(), newest);
    EXPECT_TRUE(PreviewShows(PicturePath(newest)));
    EXPECT_EQ(Label(), QString("Press Space to UNMARK this picture (%1)").arg(newest + 1));
}

TEST_F(PreviewScrollerTest, ADeletedPictureLeavesThePreviousOneSilently) {
    LoadPictures(5);
    Window().HScroll1->SetValue(1);
    ASSERT_TRUE(QFile::remove(PicturePath(2)));
    // The missing picture is unmarked so that its label differs from the one for picture 1. The
    // label and the focus move on to it, while the preview keeps the last picture that loaded.
    Window().lstDIBList->SetSelected(2, false);

    Window().HScroll1->SetValue(2);

    EXPECT_TRUE(PreviewShows(PicturePath(1)));
    EXPECT_EQ(Focus(), 2);
    EXPECT_EQ(Label(), "Press Space to MARK this picture (3)");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PreviewScrollerTest, AssigningTheSameValueReloadsNothing) {
    LoadPictures(5);
    Window().HScroll1->SetValue(2);
    // Both are changed behind the scroller's back, so any handling of the repeated value would
    // show as a picture or a new label.
    Window().imgPreview->SetPicture(QImage());
    Window().lblPreview->setText("unchanged");

    Window().HScroll1->SetValue(2);

    EXPECT_FALSE(Window().imgPreview->HasPicture());
    EXPECT_EQ(Label(), "unchanged");
}

TEST_F(PreviewScrollerTest, EachStepDecodesAtAReducedScaleThatStillCoversThePreview) {
    const QString folder = MakeFolder("large");
    AddPicture(folder, "a.jpg", 2400, 1800, 1);
    // The second picture is needed because the scroller starts at 0, and only a move to another
    // value makes it decode.
    AddPicture(folder, "b.jpg", 2400, 1800, 2);
    Start();
    ShowFolder(folder);
    Window().cmdFileOpen_Click();

    Window().HScroll1->SetValue(1);

    const QSize view = Window().imgPreview->size();
    const QSize shown = Window().imgPreview->Picture().size();
    EXPECT_TRUE(PreviewShows(folder + "/b.jpg"));
    // PreviewShows decodes the file in the same way as the preview, so it cannot notice a wrong
    // scale. The size has to be checked separately.
    EXPECT_GE(shown.width(), view.width());
    EXPECT_GE(shown.height(), view.height());
    // 1/4 of 2400 x 1800 still covers the 564 x 423 preview; 1/8 would not.
    EXPECT_EQ(shown, QSize(600, 450));
}
