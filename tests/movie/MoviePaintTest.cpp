// SPDX-License-Identifier: GPL-3.0-or-later
// The window's paints during a movie: held back between positions that follow each other faster
// than a screen shows them, never while a modal box waits for the user, and all let go at the end.
#include "movie/MovieFixture.h"

#include "window/CheckList.h"
#include "window/PreviewImage.h"
#include "window/PreviewScrollBar.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

namespace {

using MoviePaintTest = MovieFixture;

// Returns the names of those widgets whose updates are off, so an empty list means that nothing is
// held back and a failure shows which widget is. Qt passes a parent's disabled updates on to its
// children, so a hold on the window itself shows here too.
QStringList HeldBack(fMain& w) {
    QStringList held;
    for (QWidget* widget :
         std::initializer_list<QWidget*>{w.lstDIBList, w.HScroll1, w.lblStatus, w.lblPreview, w.imgPreview})
        if (!widget->updatesEnabled()) held << widget->objectName();
    return held;
}

enum class End { Finished, Esc, PictureGone };

struct EndCase {
    const char* name;
    End end;
};

class MoviePaintEndTest : public MovieFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(MoviePaintEndTest, EveryWayOutLetsThePaintsGo) {
    const QStringList pictures = MakePictures("pics", 12);
    fMain& w = StartWithList("pics", pictures);
    ScriptMovie("movie.avi");
    // Acts at position 6 of 12, in the middle of the run. Finished does nothing; PictureGone
    // deletes the next entry's file, so the loop meets a missing picture.
    AtPosition act(w, 6, [&] {
        if (GetParam().end == End::Esc) PressEsc(w);
        if (GetParam().end == End::PictureGone) QFile::remove(pictures[7]);
    });

    w.cmdWriteAVI_Click();

    ASSERT_TRUE(act.done);
    EXPECT_FALSE(w.MovieRunning);
    EXPECT_EQ(HeldBack(w), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Ends, MoviePaintEndTest,
                         ::testing::Values(EndCase{"finished", End::Finished}, EndCase{"esc", End::Esc},
                                           EndCase{"picture_gone", End::PictureGone}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoviePaintTest, AModalBoxOpenedDuringTheMovieFindsTheWindowPainting) {
    const QStringList pictures = MakePictures("pics", 12);
    fMain& w = StartWithList("pics", pictures);
    const QString movie = ScriptMovie("movie.avi");
    // Starts with a text instead of empty, so the test fails if the box never ran its timer.
    QStringList heldInTheBox{"not shown"};
    AtPosition box(w, 7, [&] {
        QMessageBox message(QMessageBox::Information, "Flickbrook", "A box", QMessageBox::Ok, &w);
        // The timer is set before exec() blocks and fires in the box's own event loop, so it looks
        // at the widgets while the box is open. accept() then lets exec() return and the movie go
        // on.
        QTimer::singleShot(0, &message, [&] {
            heldInTheBox = HeldBack(w);
            message.accept();
        });
        message.exec();
    });

    w.cmdWriteAVI_Click();

    ASSERT_TRUE(box.done);
    EXPECT_EQ(heldInTheBox, QStringList{});
    EXPECT_EQ(HeldBack(w), QStringList{});
    ExpectFrames(movie, pictures, 32, 24);
}

} // namespace
