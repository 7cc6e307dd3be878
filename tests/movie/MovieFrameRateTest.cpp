// SPDX-License-Identifier: GPL-3.0-or-later
// The frame-rate box: which texts make a movie, at which rate, and which are refused.
#include "movie/MovieFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using MovieFrameRateTest = MovieFixture;

// One window serves the whole table, so the message list is emptied before each click and the box
// gets a new text after the refusal has put 15 into it. A refused rate ends the run before the
// save dialog, with the buttons enabled again and Busy cleared.
TEST_F(MovieFrameRateTest, TextsOutsideOneToThirtyAreRefusedAndTheBoxGoesBackToFifteen) {
    struct Case {
        const char* text;
        const char* message;
    };
    const char* notNumeric = "The Framerate must be a numeric value from 1 to 30";
    const char* outOfRange = "The Framerate must be a value from 1 to 30";
    // 30.4 and 0.9 would round to 30 and 1, both in range, so their refusal shows that the limits
    // apply to the value as typed, before rounding. An empty box counts as not numeric, not as 0.
    const Case cases[] = {{"abc", notNumeric}, {"", notNumeric},   {"15 fps", notNumeric},
                          {"0", outOfRange},   {"31", outOfRange}, {"30.4", outOfRange},
                          {"0.9", outOfRange}, {"-5", outOfRange}};
    fMain& w = StartWithList("pics", MakePictures("pics", 2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        messages.shown.clear();
        w.txtFPS->setText(c.text);

        w.cmdWriteAVI_Click();

        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text.toStdString(), c.message);
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::None);
        EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
        EXPECT_EQ(messages.shown[0].title, "Flickbrook");
        EXPECT_EQ(w.txtFPS->text(), "15");
        EXPECT_TRUE(w.cmdWriteAVI->isEnabled());
        EXPECT_TRUE(w.cmdMarkAll->isEnabled());
        EXPECT_FALSE(w.Busy);
    }
    EXPECT_TRUE(fileDialogs.requests.empty()) << "no save dialog for a refused rate";
}

TEST_F(MovieFrameRateTest, AcceptedTextsAreRoundedHalfToEven) {
    struct Case {
        const char* text;
        uint32_t rate;
    };
    // 15.5 and 16.5 both give 16 and 2.5 gives 2, where rounding halves up would give 17 and 3 for
    // the last two. Blanks around a number, as in " 24 ", are accepted.
    const Case cases[] = {{"15", 15}, {"15.5", 16}, {"16.5", 16}, {"1.4", 1},
                          {"1", 1},   {"30", 30},   {" 24 ", 24}, {"2.5", 2}};
    const QStringList pictures = MakePictures("pics", 1);
    fMain& w = StartWithList("pics", pictures);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        w.txtFPS->setText(c.text);
        const QString movie = ScriptMovie(QStringLiteral("rate%1.avi").arg(n++));

        w.cmdWriteAVI_Click();

        EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
        EXPECT_EQ(w.txtFPS->text(), c.text) << "an accepted text stays as typed";
        const AviLayout layout = LayoutOf(movie.toStdString());
        ASSERT_EQ(layout.streamHeaders.size(), 1u);
        // With a scale of 1 the rate is itself the number of frames per second; for 15.5 the probe
        // must then report 16/1.
        EXPECT_EQ(layout.streamHeaders[0].rate, c.rate);
        EXPECT_EQ(layout.streamHeaders[0].scale, 1u);
        EXPECT_EQ(ProbeOf(movie.toStdString()).video.frameRate.toStdString(), std::to_string(c.rate) + "/1");
    }
}

} // namespace
