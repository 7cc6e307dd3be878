// SPDX-License-Identifier: GPL-3.0-or-later
#include "marking/LoadedListFixture.h"

#include "window/CheckList.h"
#include "window/PreviewScrollBar.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// Ending shared by the messages that blame one argument or their number. The two "Incorrect
// format" messages come without it, so the cases append it one by one instead of the loop adding
// it.
const QString Hint = ", the correct format is something like 1-10";
}

// Drives the range command through scripted dialogs: the typed text and the Yes/No reply are
// queued first, the click handler then runs, and the tests read back which prompts and messages
// appeared and what the marks are.
class RangeMarkingTest : public LoadedListFixture {
protected:
    // The base set-up runs before the pictures are loaded. The count of 40 is built into the tests
    // below: the default text "1-40", the refused "1-41" and the pattern lengths.
    void SetUp() override {
        LoadedListFixture::SetUp();
        LoadPictures(40);
    }
    // Types `text` into the range box (optionally answering the question) and runs the command.
    void MarkRange(const QString& text, std::optional<MsgAnswer> answer = std::nullopt) {
        // Both replies have to be queued before the click, because the command asks its questions
        // while the handler runs and the tests check the outcome as soon as it returns.
        inputs.answers.push_back(text);
        if (answer) messages.answers.push_back(*answer);
        Window().cmdMarkRange_Click();
    }
    // Builds the expected marks as one character per picture, counting from 1 with both ends
    // included. Pattern(5, 2, 3, '0', '1') gives "10011".
    static QString Pattern(int count, int first, int last, QChar inside, QChar outside) {
        QString marks;
        for (int i = 1; i <= count; ++i)
            marks += (i >= first && i <= last) ? inside : outside;
        return marks;
    }
};

TEST_F(RangeMarkingTest, TheRangeBoxAsksWithTheEntryCount) {
    MarkRange("");

    // An assertion that stops the test, since the next lines index the first entry.
    ASSERT_EQ(inputs.asked.size(), 1u);
    EXPECT_EQ(inputs.asked[0].prompt, "Give in a range of pictures (like 255-300)");
    EXPECT_EQ(inputs.asked[0].title, "Range marking");
    EXPECT_EQ(inputs.asked[0].defaultText, "1-40");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(RangeMarkingTest, EveryFaultIsReportedByItsMessageAndChangesNoMark) {
    struct Case {
        const char* typed;
        QString message; // empty: the command ends silently
    };
    // Several rows pin which check wins. "0-99999999999" blames argument 1 although argument 2 is
    // too large, and "a-b" names the first bad one. Limits apply to rounded values: 0.5 goes to 0
    // and is refused, while in "40.5-40.6" the first becomes 40 and passes and the second becomes
    // 41, one past the list. 2147483648 is one more than a signed 32-bit number holds.
    const Case cases[] = {
        {"", ""},
        {"12", "Incorrect format for range entered"},
        {"   ", "Incorrect format for range entered"},
        {"1-5-9", "Too many arguments specified for range" + Hint},
        {"--", "Too many arguments specified for range" + Hint},
        {"-5", "Argument 1 is empty" + Hint},
        {"5-", "Argument 2 is empty" + Hint},
        {" - ", "Argument 1 is empty" + Hint},
        {"a-5", "Argument 1 is not numeric" + Hint},
        {"5-b", "Argument 2 is not numeric" + Hint},
        {"a-b", "Argument 1 is not numeric" + Hint},
        {"0-5", "Argument 1 must be greater then 0" + Hint},
        {"0.4-5", "Argument 1 must be greater then 0" + Hint},
        {"0.5-5", "Argument 1 must be greater then 0" + Hint},
        {"7-3", "Argument 2 is less then argument 1" + Hint},
        {"3.5-3.4", "Argument 2 is less then argument 1" + Hint}, // 3.5 rounds to 4, 3.4 to 3
        {"1-41", "Argument 2 is greater then the number of pictures in the listbox" + Hint},
        {"40.5-40.6", "Argument 2 is greater then the number of pictures in the listbox" + Hint},
        // Numbers beyond 32-bit whole numbers get their own message where they stand.
        {"99999999999-5", "Argument 1 is too large a number" + Hint},
        {"1-99999999999", "Argument 2 is too large a number" + Hint},
        {"2147483648-2147483648", "Argument 1 is too large a number" + Hint},
        {"0-99999999999", "Argument 1 must be greater then 0" + Hint},
        {"5-1e300", "Argument 2 is too large a number" + Hint},
    };
    // Pictures 11 to 20 start unmarked and the rest marked, so that a stray marking and a stray
    // unmarking can both show up.
    const QString before = Pattern(40, 11, 20, '0', '1');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Messages pile up across cases, so without this the count of one below would fail from
        // the second reported fault on.
        messages.shown.clear();
        SetMarks(before);

        // No Yes/No reply is queued, as a refused range has to end before that question.
        MarkRange(c.typed);

        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.shown.empty());
        } else {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, c.message);
            EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
            EXPECT_EQ(messages.shown[0].title, "Flickbrook");
        }
        EXPECT_EQ(Marks(), before);
    }
}

TEST_F(RangeMarkingTest, AnAcceptedRangeMarksOrUnmarksBothEndsIncluded) {
    struct Case {
        const char* typed;
        MsgAnswer answer;
        // In each row this is the opposite of what the answer sets, so every picture in the range
        // has to change and those outside must not.
        bool startMarked;
        int first, last; // picture numbers whose mark the answer sets
    };
    // The fractional rows show halves going to the even number: 1.5 becomes 2, so "1.5-3" covers
    // pictures 2 and 3, while 2.5 becomes 2 and 3.5 becomes 4, so "2.5-3.5" covers three pictures.
    const Case cases[] = {
        {"3-3", MsgAnswer::No, true, 3, 3},           {"1-40", MsgAnswer::Yes, false, 1, 40},
        {"1-40", MsgAnswer::No, true, 1, 40},         {"10 - 20", MsgAnswer::No, true, 10, 20},
        {"  10-20  ", MsgAnswer::Yes, false, 10, 20}, {"1.5-3", MsgAnswer::No, true, 2, 3},
        {"2.5-3.5", MsgAnswer::No, true, 2, 4}, // an exact half goes to the even neighbour
        {"40-40", MsgAnswer::Yes, false, 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.shown.clear();
        SetMarks(QString(40, c.startMarked ? '1' : '0'));

        MarkRange(c.typed, c.answer);

        // The question is the sole message: an accepted range is not followed by a confirmation.
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, "Choose Yes to Mark, choose No to Unmark");
        EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(messages.shown[0].title, "Flickbrook");
        const QChar set = c.answer == MsgAnswer::Yes ? '1' : '0';
        const QChar kept = c.startMarked ? '1' : '0';
        EXPECT_EQ(Marks(), Pattern(40, c.first, c.last, set, kept));
    }
}

TEST_F(RangeMarkingTest, MarkingARangeMovesNothingElse) {
    // The scroller counts from 0, so 4 is picture number 5. It lies inside the range 1-10 unmarked
    // below, which makes the unchanged label a real check.
    Window().HScroll1->SetValue(4);
    const QString label = Label();

    MarkRange("1-10", MsgAnswer::No);

    EXPECT_EQ(Scroller(), 4);
    EXPECT_EQ(Focus(), 4);
    EXPECT_EQ(Label(), label); // names the old mark until the preview next moves
    EXPECT_TRUE(PreviewShows(PicturePath(4)));
}

TEST_F(RangeMarkingTest, TheButtonIsWired) {
    // Queued by hand because MarkRange calls the handler directly, which would pass even if the
    // button were not connected to it.
    inputs.answers.push_back("2-3");
    messages.answers.push_back(MsgAnswer::No);

    QTest::mouseClick(Window().cmdMarkRange, Qt::LeftButton);

    // Expecting '1' outside the range relies on freshly loaded pictures all being marked.
    EXPECT_EQ(Marks(), Pattern(40, 2, 3, '0', '1'));
}

// A fixture of its own, because RangeMarkingTest would already have loaded 40 pictures in its
// set-up.
class EmptyRangeMarkingTest : public LoadedListFixture {};

TEST_F(EmptyRangeMarkingTest, WithAnEmptyListTheDefaultRangeIsRefused) {
    ShowPictures(2); // counted, not loaded
    // The same text the box offers, as if the user had accepted it unchanged. With no entries the
    // upper end is 0, which is below 1, so the order of the two ends is what gets it refused.
    inputs.answers.push_back("1-0");

    Window().cmdMarkRange_Click();

    ASSERT_EQ(inputs.asked.size(), 1u);
    EXPECT_EQ(inputs.asked[0].defaultText, "1-0");
    EXPECT_EQ(messages.Texts(), QStringList{"Argument 2 is less then argument 1" + Hint});
}
