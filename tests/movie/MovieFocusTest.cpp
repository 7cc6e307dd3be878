// SPDX-License-Identifier: GPL-3.0-or-later
// Browsing while a movie is made: the scroller and the list may move the focus, never the frames.
#include "movie/MovieFixture.h"

#include "window/CheckList.h"
#include "window/PreviewScrollBar.h"

#include <QTest>

namespace {

using MovieFocusTest = MovieFixture;

TEST_F(MovieFocusTest, MovingTheFocusDuringAPositionLeavesThatPositionsPicture) {
    // `move` runs inside the movie loop, from the AtPosition timer, and not before or after the
    // movie.
    struct Case {
        const char* what;
        std::function<void(fMain&)> move;
    };
    // The drag and the click aim at 4 and the arrow key goes one step on, so each of them leaves
    // position 2, where the movie stands at that moment.
    const Case cases[] = {
        {"scroller dragged", [](fMain& w) { w.HScroll1->SetValue(4); }},
        {"arrow key on the scroller", [](fMain& w) { QTest::keyClick(w.HScroll1, Qt::Key_Right); }},
        {"click in the list",
         [](fMain& w) {
             // visualItemRect gives viewport coordinates, so the click goes to the viewport and
             // not to the list widget itself.
             const QRect row = w.lstDIBList->visualItemRect(w.lstDIBList->item(4));
             QTest::mouseClick(w.lstDIBList->viewport(), Qt::LeftButton, {}, row.center());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Serves as both folder and movie name, giving each case its own files.
        const QString name = QString::fromLatin1(c.what).replace(' ', '_');
        const QStringList pictures = MakePictures(name, 6);
        fMain& w = StartWithList(name, pictures);
        const QString movie = ScriptMovie(name + ".avi");
        // The -1 would also pass as "not 2", which is why `move.done` is asserted before the value
        // is used.
        int focusAfterMove = -1;
        // The first yield at position 2 is the scroller's, before that position's picture is read.
        AtPosition move(w, 2, [&] {
            c.move(w);
            focusAfterMove = w.lstDIBList->ListIndex();
        });

        w.cmdWriteAVI_Click();

        ASSERT_TRUE(move.done);
        EXPECT_NE(focusAfterMove, 2) << "the move took the focus elsewhere";
        EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
        // All six in list order, so position 2 kept its own picture although the focus had moved
        // before it was read.
        ExpectFrames(movie, pictures, 32, 24);
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(w.lstDIBList->Selected(i)) << "marks untouched, entry " << i;
    }
}

} // namespace
