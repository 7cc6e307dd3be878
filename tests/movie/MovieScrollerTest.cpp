// SPDX-License-Identifier: GPL-3.0-or-later
// A movie that runs inside the yield of a scroller change: when the movie has ended, nothing of
// that change may be shown over the movie's own end texts.
#include "movie/MovieFixture.h"

#include "window/CheckList.h"
#include "window/PreviewScrollBar.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

using MovieScrollerTest = MovieFixture;

TEST_F(MovieScrollerTest, AChangeTheMovieOutlivedShowsNothingAfterTheMoviesEnd) {
    struct Case {
        const char* what;
        int keys; // arrow presses before Create Movie: with many, beyond the bound on nesting
    };
    const Case cases[] = {
        {"one arrow press", 1},
        {"more presses than the changes nest", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QString::fromLatin1(c.what).replace(' ', '_');
        const QStringList pictures = MakePictures(name, 50);
        fMain& w = StartWithList(name, pictures);
        w.HScroll1->SetValue(49);
        const QString movie = ScriptMovie(name + ".avi");
        // Each arrow press comes in the yield of the change before it, and so nests in it; in the
        // last one's yield Create Movie is clicked, as when it is clicked while the preview decodes.
        int presses = 0;
        std::function<void()> press = [&] {
            if (++presses < c.keys)
                QTimer::singleShot(0, &w, press);
            else
                QTimer::singleShot(0, &w, [&] { QTest::mouseClick(w.cmdWriteAVI, Qt::LeftButton); });
            QTest::keyClick(w.HScroll1, Qt::Key_Left);
        };
        press();
        QCoreApplication::processEvents();

        ASSERT_EQ(shell.opened.size(), 1) << "the movie ran";
        shell.opened.clear();
        EXPECT_EQ(w.lblPreview->text(), "AVI is ready");
        EXPECT_EQ(w.lstDIBList->ListIndex(), w.HScroll1->Value()) << "list focus and scroller agree";
        EXPECT_FALSE(w.Busy);
    }
}

TEST_F(MovieScrollerTest, ClicksWhileTheMovieIsCompletedMoveOnlyTheFocusAndLeaveTheEndTexts) {
    const QStringList pictures = MakePictures("pics", 12);
    fMain& w = StartWithList("pics", pictures);
    ScriptMovie("ending.avi");
    // No yield runs while the file is completed: input of that time waits in the queue.
    shell.whenOpening = [&] {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(w.HScroll1, new QKeyEvent(type, Qt::Key_Left, Qt::NoModifier));
    };

    w.cmdWriteAVI_Click();
    QCoreApplication::processEvents();

    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(w.lblPreview->text(), "AVI is ready");
    EXPECT_EQ(w.HScroll1->Value(), 10) << "the click was taken";
    EXPECT_EQ(w.lstDIBList->ListIndex(), w.HScroll1->Value()) << "list focus and scroller agree";
}

} // namespace
