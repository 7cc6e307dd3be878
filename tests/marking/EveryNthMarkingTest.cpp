// SPDX-License-Identifier: GPL-3.0-or-later
#include "marking/LoadedListFixture.h"

#include "window/CheckList.h"
#include "window/PreviewScrollBar.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// Checks how cmdMarkEveryNth_Click reads the step typed into the combo box, which entries it
// marks, and when it shows this message and uses 1 instead. Marks are compared as strings with one
// digit per entry, 1 for marked, starting at index 0.
const QString Fallback = "There is not a valid value for every Nth Frame, defaulting to 1";
}

class EveryNthMarkingTest : public LoadedListFixture {
protected:
    void SetUp() override {
        LoadedListFixture::SetUp();
        LoadPictures(10);
    }
    // Changes the text as typing would, without choosing an item from the drop-down list.
    void TypeStep(const QString& text) { Window().cmbEveryNth->setEditText(text); }
};

TEST_F(EveryNthMarkingTest, TheStepIsReadRoundedOrReplacedByOne) {
    struct Case {
        const char* typed;
        int step;
        bool fallback;
        const char* marks;
    };
    // Halves round to the even number: 2.5 gives 2, 3.5 gives 4, and 0.5 gives 0, which falls back
    // to 1. The upper limit applies to the number as typed, so 99.7 is accepted and becomes 100,
    // while 100 itself is refused. Text after a leading number is ignored, as in 12abc.
    const Case cases[] = {
        {"3", 3, false, "1001001001"},      {"1", 1, false, "1111111111"},
        {"2.5", 2, false, "1010101010"},    {"3.5", 4, false, "1000100010"},
        {"99.4", 99, false, "1000000000"},  {"99.7", 100, false, "1000000000"},
        {"12abc", 12, false, "1000000000"}, {" 4 ", 4, false, "1000100010"},
        {"9", 9, false, "1000000001"},      {"0.5", 1, true, "1111111111"},
        {"0.3", 1, true, "1111111111"},     {"0", 1, true, "1111111111"},
        {"-3", 1, true, "1111111111"},      {"100", 1, true, "1111111111"},
        {"250", 1, true, "1111111111"},     {"abc", 1, true, "1111111111"},
        {"   ", 1, true, "1111111111"},     {"", 1, true, "1111111111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.shown.clear();
        // Starting from mixed marks shows that entries off the step are cleared as well: with a
        // step of 3, entry 1 goes from marked to unmarked and entry 0 the other way.
        SetMarks("0110011010");
        TypeStep(c.typed);

        Window().cmdMarkEveryNth_Click();

        EXPECT_EQ(Window().EveryNth, c.step);
        EXPECT_EQ(Marks(), c.marks);
        if (c.fallback) {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, Fallback);
            EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
            EXPECT_EQ(messages.shown[0].title, "Flickbrook");
            EXPECT_EQ(Window().cmbEveryNth->currentText(), "1");
            EXPECT_EQ(Window().cmbEveryNth->currentIndex(), 0);
        } else {
            EXPECT_TRUE(messages.shown.empty());
            // Accepted text stays as typed, spaces and fraction included; only EveryNth holds the
            // rounded step.
            EXPECT_EQ(Window().cmbEveryNth->currentText(), c.typed);
        }
    }
}

TEST_F(EveryNthMarkingTest, TheFallbackResetsTheTextEvenWhenTheFirstItemWasChosen) {
    // The index is 0 before and after the fallback, so the text alone has to change, from x back
    // to 1.
    Window().cmbEveryNth->setCurrentIndex(0);
    TypeStep("x");

    Window().cmdMarkEveryNth_Click();

    EXPECT_EQ(messages.Texts(), QStringList{Fallback});
    EXPECT_EQ(Window().cmbEveryNth->currentText(), "1");
}

TEST_F(EveryNthMarkingTest, MarkingMovesNothingElse) {
    // Entry 5 is off the step of 4, which marks 0, 4 and 8, so a command that moved to an entry it
    // marks would be noticed.
    Window().HScroll1->SetValue(5);
    const QString label = Label();
    TypeStep("4");

    Window().cmdMarkEveryNth_Click();

    EXPECT_EQ(Scroller(), 5);
    EXPECT_EQ(Focus(), 5);
    EXPECT_EQ(Label(), label);
    EXPECT_TRUE(PreviewShows(PicturePath(5)));
}

TEST_F(EveryNthMarkingTest, TheButtonIsWiredToTheStartUpChoiceOfTwo) {
    ASSERT_EQ(Window().cmbEveryNth->currentText(), "2");

    // A real click goes through the button's signal, which the direct handler calls in the other
    // tests bypass.
    QTest::mouseClick(Window().cmdMarkEveryNth, Qt::LeftButton);

    EXPECT_EQ(Marks(), "1010101010");
}

// Does without the ten loaded pictures of EveryNthMarkingTest, so its test starts with an empty
// list.
class EmptyEveryNthMarkingTest : public LoadedListFixture {};

TEST_F(EmptyEveryNthMarkingTest, WithAnEmptyListTheTextIsStillChecked) {
    ShowPictures(2); // counted, not loaded
    Window().cmbEveryNth->setEditText("0");

    Window().cmdMarkEveryNth_Click();

    // The message appears although there is nothing to mark, so checking the text doesn't depend
    // on the list having entries.
    EXPECT_EQ(messages.Texts(), QStringList{Fallback});
    EXPECT_EQ(Window().lstDIBList->ListCount(), 0);
}
