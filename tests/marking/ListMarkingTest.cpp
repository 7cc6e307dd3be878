// SPDX-License-Identifier: GPL-3.0-or-later
#include "marking/LoadedListFixture.h"

#include "window/CheckList.h"
#include "window/PreviewImage.h"
#include "window/PreviewScrollBar.h"

#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

namespace {
// Where the check box of an entry is drawn, in the list's viewport.
QPoint CheckBoxCentre(CheckList* list, int index) {
    // The option carries just enough for the style to lay out a checkable text entry. Without
    // HasCheckIndicator the style would reserve no room for the box, and its centre would point
    // nowhere useful.
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    // visualItemRect answers in viewport coordinates, so the centre can be passed straight to a
    // mouse click on the viewport.
    option.rect = list->visualItemRect(list->item(index));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = list->item(index)->text();
    return list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list).center();
}
} // namespace

// Every test starts from eight loaded pictures with all marks set, which is why an untouched list
// reads "11111111". FocusEntry calls the mouse handler directly, so moving the focus this way
// toggles nothing.
class ListMarkingTest : public LoadedListFixture {
protected:
    void SetUp() override {
        LoadedListFixture::SetUp();
        LoadPictures(8);
    }
    // Focuses an entry and brings the scroller and the preview with it, as a click would.
    void FocusEntry(int index) {
        Window().lstDIBList->SetListIndex(index);
        Window().lstDIBList_MouseUp(1, 0, 0, 0);
    }
};

// Entry 4 starts unmarked, so the first Space marks it and the second unmarks it again. The label
// names what the next Space would do, hence UNMARK in black after marking and MARK in red after
// unmarking. A toggle writes the label without the picture number that a scroller move adds.
TEST_F(ListMarkingTest, SpaceTogglesTheFocusedEntryAndTheLabelStatesTheNewMark) {
    FocusEntry(4);
    Window().lstDIBList->SetSelected(4, false);
    // The preview is blanked so that finding picture 4 there afterwards proves the key loaded it
    // again.
    Window().imgPreview->SetPicture(QImage());
    Window().lstDIBList->setFocus();

    QTest::keyClick(Window().lstDIBList, Qt::Key_Space);

    EXPECT_EQ(Marks(), "11111111");
    EXPECT_EQ(Label(), "Press Space to UNMARK this picture");
    EXPECT_EQ(LabelColour(), Black);
    EXPECT_TRUE(PreviewShows(PicturePath(4)));
    EXPECT_EQ(Scroller(), 4);
    EXPECT_EQ(Focus(), 4);

    QTest::keyClick(Window().lstDIBList, Qt::Key_Space);

    EXPECT_EQ(Marks(), "11110111");
    EXPECT_EQ(Label(), "Press Space to MARK this picture");
    EXPECT_EQ(LabelColour(), Red);
    EXPECT_EQ(Scroller(), 4);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ListMarkingTest, MovingKeysMoveTheFocusAndTheScrollerButNoMark) {
    struct Case {
        Qt::Key key;
        int from, to;
    };
    SetMarks("10110010");
    // The targets cover both label forms: in "10110010" entries 5 and 7 are unmarked and give MARK
    // in red, while 3 and 0 are marked and give UNMARK in black. No case ends where it started, so
    // the scroller has to change each time.
    const Case cases[] = {
        {Qt::Key_Down, 4, 5}, {Qt::Key_Up, 4, 3}, {Qt::Key_Home, 4, 0}, {Qt::Key_End, 2, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        FocusEntry(c.from);

        QTest::keyClick(Window().lstDIBList, c.key);

        EXPECT_EQ(Marks(), "10110010");
        EXPECT_EQ(Focus(), c.to);
        EXPECT_EQ(Scroller(), c.to);
        EXPECT_TRUE(PreviewShows(PicturePath(c.to)));
        // The expected label comes from the pattern, with the number counted from 1: End goes to
        // entry 7, which is '0', so the text reads "Press Space to MARK this picture (8)".
        const bool marked = QString("10110010")[c.to] == '1';
        EXPECT_EQ(
            Label(),
            QString("Press Space to %1 this picture (%2)").arg(marked ? "UNMARK" : "MARK").arg(c.to + 1));
        EXPECT_EQ(LabelColour(), marked ? Black : Red);
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ListMarkingTest, AnotherKeyOnAnUnchangedFocusOnlyReloadsThePreview) {
    FocusEntry(2);
    // The marker text and the blank preview tell the two effects apart: the picture must come
    // back, while the text survives because the scroller stays at 2 and its change handling does
    // not run.
    Window().lblPreview->setText("untouched");
    Window().imgPreview->SetPicture(QImage());

    Window().lstDIBList_KeyUp('A', 0);

    EXPECT_TRUE(PreviewShows(PicturePath(2)));
    EXPECT_EQ(Label(), "untouched");
    EXPECT_EQ(Marks(), "11111111");
    EXPECT_EQ(Scroller(), 2);
}

TEST_F(ListMarkingTest, ClickingACheckBoxTogglesThatEntryAndFocusesIt) {
    CheckList* list = Window().lstDIBList;
    // The scroller must start away from entry 3. Otherwise the first click would not move it, and
    // no label would be written.
    ASSERT_EQ(Scroller(), 0);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CheckBoxCentre(list, 3));

    EXPECT_EQ(Marks(), "11101111");
    EXPECT_EQ(Focus(), 3);
    EXPECT_EQ(Scroller(), 3);
    EXPECT_TRUE(PreviewShows(PicturePath(3)));
    // The scroller moved, so its change handling wrote the label for the new mark.
    EXPECT_EQ(Label(), "Press Space to MARK this picture (4)");
    EXPECT_EQ(LabelColour(), Red);

    // The entry on show: the scroller does not move, so the label keeps its text.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CheckBoxCentre(list, 3));

    EXPECT_EQ(Marks(), "11111111");
    EXPECT_EQ(Label(), "Press Space to MARK this picture (4)");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ListMarkingTest, ANonPictureIsPassedOverSilently) {
    FocusEntry(1);
    // The picture is replaced by a text file of the same name, so the entry still leads to an
    // existing file, but one that cannot be shown. The preview keeps picture 1 while the scroller
    // and the label go on to entry 5.
    QFile::remove(PicturePath(5));
    AddTextFile(QFileInfo(PicturePath(5)).path(), PictureName(5));
    Window().lstDIBList->SetListIndex(5);

    Window().lstDIBList_MouseUp(1, 0, 0, 0);

    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(PreviewShows(PicturePath(1)));
    EXPECT_EQ(Scroller(), 5);
    EXPECT_EQ(Label(), "Press Space to UNMARK this picture (6)");
}

TEST_F(ListMarkingTest, ADeletedFileIsReportedExactlyOnceAndTheScrollerStillFollows) {
    FocusEntry(1);
    ASSERT_TRUE(QFile::remove(PicturePath(5)));
    Window().lstDIBList->SetListIndex(5);

    Window().lstDIBList_KeyUp('A', 0);

    // The list handler and the scroller it moves both deal with the missing picture, but only one
    // box may appear. A scroller move onto a deleted file is silent, so the report belongs to the
    // list handler.
    ASSERT_EQ(messages.shown.size(), 1u);
    // The pattern leaves the error number open, and the check after it rules out one value only.
    EXPECT_TRUE(QRegularExpression("^Error \\d+ in the listbox$").match(messages.shown[0].text).hasMatch())
        << messages.shown[0].text.toStdString();
    EXPECT_NE(messages.shown[0].text, "Error 481 in the listbox");
    EXPECT_EQ(messages.shown[0].title, "Flickbrook");
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
    EXPECT_TRUE(PreviewShows(PicturePath(1)));
    EXPECT_EQ(Scroller(), 5);
    EXPECT_EQ(Label(), "Press Space to UNMARK this picture (6)");
}

TEST_F(ListMarkingTest, TheKeyThatDismissesTheErrorBoxDoesNotBringItBack) {
    FocusEntry(1);
    ASSERT_TRUE(QFile::remove(PicturePath(5)));
    CheckList* list = Window().lstDIBList;
    list->SetListIndex(5);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_A);
    ASSERT_EQ(messages.shown.size(), 1u);

    // The box took the press; only the release reaches the list.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space}) {
        // A release without its press has to be ignored by the list. If it were answered, the
        // picture would be tried again and a second box would open, and the Space release would
        // also toggle entry 5, which the marks check would catch.
        QTest::keyRelease(list, key);
        EXPECT_EQ(messages.shown.size(), 1u) << QKeySequence(key).toString().toStdString();
    }
    EXPECT_EQ(Marks(), "11111111");

    // A key pressed in the list is still answered.
    QTest::keyClick(list, Qt::Key_A);
    EXPECT_EQ(messages.shown.size(), 2u);
}

TEST_F(ListMarkingTest, MarkAllAndUnmarkAllChangeOnlyTheMarks) {
    FocusEntry(6);
    // A mixed pattern makes each button change some entries. The marker text shows that neither
    // button rewrites the label, even though the focused entry's mark changes.
    SetMarks("10010110");
    Window().lblPreview->setText("untouched");

    Window().cmdMarkAll_Click();
    EXPECT_EQ(Marks(), "11111111");

    Window().cmdUnMarkAll_Click();
    EXPECT_EQ(Marks(), "00000000");

    EXPECT_EQ(Focus(), 6);
    EXPECT_EQ(Scroller(), 6);
    EXPECT_TRUE(PreviewShows(PicturePath(6)));
    EXPECT_EQ(Label(), "untouched");
}

TEST_F(ListMarkingTest, TheBulkButtonsAreWired) {
    // Real clicks are used here, where the test before calls the handlers directly. Unmarking goes
    // first because the list starts fully marked, so a dead Mark All button could not pass
    // unnoticed.
    QTest::mouseClick(Window().cmdUnMarkAll, Qt::LeftButton);
    EXPECT_EQ(Marks(), "00000000");
    QTest::mouseClick(Window().cmdMarkAll, Qt::LeftButton);
    EXPECT_EQ(Marks(), "11111111");
}

// A fixture of its own is needed because ListMarkingTest loads the list in SetUp.
class EmptyListMarkingTest : public LoadedListFixture {};

TEST_F(EmptyListMarkingTest, WithAnEmptyListNothingHappensAtAll) {
    ShowPictures(3); // counted, not loaded
    const QString label = Label();
    // Browsing works before loading, so the scroller and the preview are moved off the first
    // picture. A handler that reset them to 0 would then be noticed.
    Window().HScroll1->SetValue(2);
    ASSERT_TRUE(PreviewShows(PicturePath(2)));

    Window().lstDIBList_KeyUp(' ', 0);
    Window().lstDIBList_KeyUp('A', 0);
    Window().lstDIBList_MouseUp(1, 0, 0, 0);
    Window().cmdMarkAll_Click();
    Window().cmdUnMarkAll_Click();

    EXPECT_EQ(Window().lstDIBList->ListCount(), 0);
    EXPECT_EQ(Label(), label);
    EXPECT_EQ(Scroller(), 2);
    EXPECT_TRUE(PreviewShows(PicturePath(2)));
    EXPECT_TRUE(messages.shown.empty());
}
