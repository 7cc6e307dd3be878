// SPDX-License-Identifier: GPL-3.0-or-later
#include "marking/LoadedListFixture.h"
#include "window/RepaintThrottle.h"

#include "window/CheckList.h"
#include "window/FolderList.h"
#include "window/PreviewScrollBar.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <functional>

// The two yields of a load: the scroller's change handling right after an entry was added, and
// the yield before the next candidate.
enum class Yield { Scroller, NextCandidate };
void PrintTo(Yield yield, std::ostream* os) { *os << (yield == Yield::Scroller ? "Scroller" : "NextCandidate"); }

// Events that arrive while a load yields run nested inside it. These tests queue such an event
// when the list reaches a given length, to run at the chosen yield.
class FileOpenReentrancyTest : public LoadedListFixture {
protected:
    void WhenListReaches(int entries, std::function<void()> action, Yield yield = Yield::Scroller) {
        CheckList* list = Window().lstDIBList;
        QObject::connect(
            list->model(), &QAbstractItemModel::rowsInserted, list,
            [list, entries, action, yield, done = false]() mutable {
                if (done || list->ListCount() != entries) return;
                done = true;
                if (yield == Yield::Scroller) {
                    QMetaObject::invokeMethod(list, action, Qt::QueuedConnection);
                } else {
                    // Queued from the scroller's yield, it runs at the following one.
                    QMetaObject::invokeMethod(
                        list,
                        [list, action] { QMetaObject::invokeMethod(list, action, Qt::QueuedConnection); },
                        Qt::QueuedConnection);
                }
            });
    }
    QStringList Entries() {
        QStringList texts;
        for (int i = 0; i < Window().lstDIBList->ListCount(); ++i)
            texts << Window().lstDIBList->item(i)->text();
        return texts;
    }
};

std::string YieldName(const ::testing::TestParamInfo<Yield>& info) {
    return info.param == Yield::Scroller ? "Scroller" : "NextCandidate";
}

class FileOpenSupersedeTest : public FileOpenReentrancyTest, public ::testing::WithParamInterface<Yield> {};
class FileOpenStopTest : public FileOpenReentrancyTest, public ::testing::WithParamInterface<Yield> {};

INSTANTIATE_TEST_SUITE_P(AtEitherYield, FileOpenSupersedeTest,
                         ::testing::Values(Yield::Scroller, Yield::NextCandidate), YieldName);
INSTANTIATE_TEST_SUITE_P(AtEitherYield, FileOpenStopTest,
                         ::testing::Values(Yield::Scroller, Yield::NextCandidate), YieldName);

TEST_P(FileOpenSupersedeTest, AFolderChangeTakesTheListOverAndTheLoadLeaves) {
    ShowPictures(6);
    const QString other = MakeFolder("other");
    for (int i = 0; i < 3; ++i)
        AddPicture(other, PictureName(i), 32, 24, uint32_t(20 + i));
    WhenListReaches(
        2, [&] { Window().Dirlist->SetPath(other); }, GetParam());

    Window().cmdFileOpen_Click();

    EXPECT_EQ(Window().Dirlist->Path(), other);
    EXPECT_EQ(Window().lstDIBList->ListCount(), 0);
    EXPECT_EQ(Window().PictureCount, 3);
    EXPECT_EQ(Window().PictureFiles[0], other + '/' + PictureName(0));
    EXPECT_TRUE(Window().PictureFiles[3].isEmpty());
    EXPECT_FALSE(Window().Busy);
    EXPECT_FALSE(Window().ListLoaded);
    EXPECT_EQ(Label(), "Preview, 3 pictures in this folder");
    EXPECT_TRUE(Window().cmdFileOpen->isEnabled());
    EXPECT_TRUE(PreviewShows(other + '/' + PictureName(0)));
    EXPECT_NE(Window().lblStatus->text(), "Files loaded");
    EXPECT_TRUE(messages.shown.empty());
    ExpectListSettled();

    // The new folder loads as usual.
    Window().cmdFileOpen_Click();
    EXPECT_EQ(Window().lstDIBList->ListCount(), 3);
    EXPECT_TRUE(Window().ListLoaded);
}

TEST_P(FileOpenSupersedeTest, ASecondLoadSupersedesTheFirst) {
    ShowPictures(6);
    WhenListReaches(
        3, [&] { Window().cmdFileOpen_Click(); }, GetParam());

    Window().cmdFileOpen_Click();

    QStringList expected;
    for (int i = 0; i < 6; ++i)
        expected << PicturePath(i);
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(Marks(), "111111");
    EXPECT_EQ(Window().PictureCount, 6);
    EXPECT_TRUE(Window().PictureFiles[6].isEmpty());
    EXPECT_EQ(Window().HScroll1->Max(), 5);
    EXPECT_EQ(Scroller(), 0);
    EXPECT_EQ(Focus(), 0);
    EXPECT_FALSE(Window().Busy);
    EXPECT_TRUE(Window().ListLoaded);
    EXPECT_EQ(Window().LoadingGeneration, 0u);
    EXPECT_EQ(Label(), "Press Space to UNMARK this picture (1)");
    EXPECT_EQ(Window().lblStatus->text(), "Files loaded");
    ExpectListSettled();
}

// Esc stops a load after the picture in hand: at the scroller's yield that is the entry just
// added, at the next candidate's yield it is that candidate.
TEST_P(FileOpenStopTest, EscStopsTheLoadAfterThePictureInHand) {
    ShowPictures(6);
    auto pressEsc = [this] {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &Window();
        QTest::keyClick(target, Qt::Key_Escape);
    };
    WhenListReaches(2, pressEsc, GetParam());

    Window().cmdFileOpen_Click();

    const int kept = GetParam() == Yield::Scroller ? 2 : 3;
    QStringList expected;
    for (int i = 0; i < kept; ++i)
        expected << PicturePath(i);
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(Marks(), QString(kept, '1'));
    EXPECT_EQ(Window().PictureCount, kept);
    EXPECT_TRUE(Window().PictureFiles[kept].isEmpty());
    EXPECT_EQ(Window().HScroll1->Max(), kept - 1);
    EXPECT_EQ(Scroller(), 0);
    EXPECT_EQ(Focus(), 0);
    EXPECT_TRUE(PreviewShows(PicturePath(0)));
    EXPECT_EQ(Window().lblStatus->text(), "Files loaded");
    EXPECT_EQ(Label(), "Press Space to UNMARK this picture (1)");
    for (QPushButton* b : {Window().cmdMarkAll, Window().cmdUnMarkAll, Window().cmdMarkRange,
                           Window().cmdWriteAVI, Window().cmdMarkEveryNth})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(Window().Busy);
    EXPECT_TRUE(Window().ListLoaded);
    EXPECT_TRUE(messages.shown.empty());
    ExpectListSettled();

    // The stop was for that load only: an Esc between loads leaves the next one whole.
    pressEsc();
    Window().cmdFileOpen_Click();
    EXPECT_EQ(Window().lstDIBList->ListCount(), 6);
}

TEST_F(FileOpenReentrancyTest, MarkingCommandsActOnThePartlyFilledList) {
    ShowPictures(6);
    WhenListReaches(3, [&] { Window().cmdUnMarkAll_Click(); });

    Window().cmdFileOpen_Click();

    // The three entries listed when Unmark all ran keep the user's choice; later ones come marked.
    EXPECT_EQ(Marks(), "000111");
    EXPECT_EQ(Window().PictureCount, 6);
    EXPECT_FALSE(Window().Busy);
    EXPECT_TRUE(Window().ListLoaded);
}

TEST_F(FileOpenReentrancyTest, CreateMovieIsUnavailableUntilTheListIsComplete) {
    ShowPictures(4);
    Window().cmdFileOpen_Click(); // an earlier load enabled it
    ASSERT_TRUE(Window().cmdWriteAVI->isEnabled());
    bool enabledDuringLoad = true;
    WhenListReaches(2, [&] { enabledDuringLoad = Window().cmdWriteAVI->isEnabled(); });

    Window().cmdFileOpen_Click();

    EXPECT_FALSE(enabledDuringLoad);
    EXPECT_TRUE(Window().cmdWriteAVI->isEnabled());
}

TEST_F(FileOpenReentrancyTest, KeysInTheListDuringTheLoadStayInsideIt) {
    ShowPictures(5);
    WhenListReaches(2, [&] {
        Window().lstDIBList_KeyUp(' ', 0);
        Window().lstDIBList_MouseUp(1, 0, 0, 0);
        Window().HScroll1_KeyUp(' ', 0);
    });

    Window().cmdFileOpen_Click();

    EXPECT_EQ(Window().lstDIBList->ListCount(), 5);
    EXPECT_EQ(Marks(), "10111"); // the scroller's Space unmarked the newest entry, 1
    EXPECT_EQ(messages.Texts(), QStringList{}) << Marks().toStdString();
    EXPECT_FALSE(Window().Busy);
    EXPECT_TRUE(Window().ListLoaded);
}

TEST_F(FileOpenReentrancyTest, AModalBoxOpenedInAYieldFindsTheListPainting) {
    // Paints stay held between yields however slowly the machine runs the load.
    const int interval = RepaintThrottle::IntervalMs;
    RepaintThrottle::IntervalMs = 600'000;
    const auto restore = qScopeGuard([interval] { RepaintThrottle::IntervalMs = interval; });
    ShowPictures(4);
    fMain& w = Window();
    QList<QWidget*> held{w.lstDIBList, w.HScroll1, w.lblPreview};
    bool heldBefore = false;
    QStringList heldInTheBox;
    WhenListReaches(
        1,
        [&] {
            heldBefore = !w.lstDIBList->updatesEnabled();
            QMessageBox box(QMessageBox::Information, "Flickbrook", "A box", QMessageBox::Ok, &w);
            QTimer::singleShot(0, &box, [&] {
                for (QWidget* widget : held)
                    if (!widget->updatesEnabled()) heldInTheBox << widget->objectName();
                box.accept();
            });
            box.exec();
        },
        Yield::NextCandidate);

    w.cmdFileOpen_Click();

    // The load had just held its paints back when the box came up.
    ASSERT_TRUE(heldBefore);
    EXPECT_EQ(heldInTheBox, QStringList{});
    EXPECT_EQ(w.lstDIBList->ListCount(), 4);
    ExpectListSettled();
}

TEST_F(FileOpenReentrancyTest, ALoadDuringAFolderChangeIsRefused) {
    ShowPictures(5);
    const QString other = MakeFolder("other");
    for (int i = 0; i < 4; ++i)
        AddPicture(other, PictureName(i), 32, 24, uint32_t(30 + i));
    // Away from 0, so the census's reset of the scroller runs the change handling, which yields.
    Window().HScroll1->SetValue(3);
    QMetaObject::invokeMethod(
        Window().cmdFileOpen, [&] { Window().cmdFileOpen_Click(); }, Qt::QueuedConnection);

    ShowFolder(other);

    EXPECT_EQ(Window().lstDIBList->ListCount(), 0);
    EXPECT_EQ(Window().PictureCount, 4);
    EXPECT_EQ(Label(), "Preview, 4 pictures in this folder");
    EXPECT_FALSE(Window().ListLoaded);
    EXPECT_FALSE(Window().Busy);
}
