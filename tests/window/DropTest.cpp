// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/MovieFixture.h"
#include "support/YieldTicker.h"

#include "window/CheckList.h"
#include "window/DriveList.h"
#include "window/FolderList.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace {
// Brings files and folders to the window in two ways: by calling Form_DragDrop with a path, and by
// sending it the drag-enter and drop events Qt would deliver. DragEnters reports whether the
// window accepts a drag, while Drop only delivers, leaving the caller to look at the folder shown.
// The last two tests send both from a callback inside a running load or movie, then check that the
// folder stayed and the work was completed. These are the actions each event offers.
constexpr Qt::DropActions FileManagerActions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

// A file manager's drag of one file or folder.
std::unique_ptr<QMimeData> Dragged(const QString& path) {
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(path)});
    return data;
}

// True when the window takes the drag that enters it.
bool DragEnters(fMain& w, const QString& path) {
    const auto data = Dragged(path);
    // The event only points at the mime data and does not own it, so `data` has to live until
    // sendEvent, which delivers synchronously, has returned.
    QDragEnterEvent enter(QPoint(400, 300), FileManagerActions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    return enter.isAccepted();
}

void Drop(fMain& w, const QString& path) {
    const auto data = Dragged(path);
    // Sent without a drag-enter before it and whatever DragEnters returned, so the window's drop
    // handling has to refuse by itself when it is busy.
    QDropEvent drop(QPointF(400, 300), FileManagerActions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
}

class DropTest : public MovieFixture {};

TEST_F(DropTest, ADroppedFolderOrPictureIsShownAsIfOpenedInTheFolderList) {
    QTemporaryDir elsewhere; // on the volume "/", not on the fixture's own
    ASSERT_TRUE(elsewhere.isValid());
    const QStringList pictures = MakePictures("pictures", 3);
    const QString folder = Root() + "/pictures";
    AddPicture(elsewhere.path(), "IMG_0001.jpg");
    // Lies beside the pictures, so dropping it shows that a file of another kind does not open
    // even a folder that has pictures.
    const QString notes = AddTextFile(folder, "notes.txt");
    struct Case {
        QString dropped;
        QString shown; // empty: the folder stays
        QString drive;
        int pictures;
    };
    const Case cases[] = {
        {folder, folder, Root() + '/', 3},
        {pictures[1], folder, Root() + '/', 3},
        {elsewhere.path(), elsewhere.path(), "/", 1},
        {notes, "", Root() + '/', 0},
        {Root() + "/gone", "", Root() + '/', 0},
    };
    for (const Case& c : cases) {
        // Started anew for each case, so the folder is WorkFolder again, which is what an empty
        // `shown` expects.
        fMain& w = Start();
        w.Form_DragDrop(c.dropped);
        const std::string label = c.dropped.toStdString();
        EXPECT_EQ(w.Dirlist->Path(), c.shown.isEmpty() ? WorkFolder() : c.shown) << label;
        EXPECT_EQ(w.Drvlist->Drive(), c.drive) << label;
        EXPECT_EQ(w.PictureCount, c.pictures) << label;
        EXPECT_EQ(w.cmdFileOpen->isEnabled(), c.pictures > 0) << label;
        EXPECT_FALSE(w.Busy) << label;
    }
}

TEST_F(DropTest, TheWindowTakesFoldersAndPicturesFromTheDesktopWhereverTheyAreDropped) {
    const QStringList pictures = MakePictures("pictures", 2);
    const QString notes = AddTextFile(Root(), "notes.txt");
    fMain& w = Start();
    EXPECT_TRUE(w.acceptDrops());
    // A drop on any control reaches the window: none takes it for itself (a path typed into the
    // frame-rate box, say).
    for (QWidget* child : w.findChildren<QWidget*>())
        EXPECT_FALSE(child->acceptDrops())
            << child->objectName().toStdString() << " " << child->metaObject()->className();

    // The refused drags come first, and none of the four enter events is followed by a drop, so
    // the folder change checked below comes from the one Drop.
    EXPECT_FALSE(DragEnters(w, notes));
    EXPECT_FALSE(DragEnters(w, Root() + "/gone"));
    EXPECT_TRUE(DragEnters(w, pictures[0]));
    EXPECT_TRUE(DragEnters(w, Root() + "/pictures"));
    Drop(w, pictures[0]);
    // A dropped picture opens the folder that holds it, so its neighbour is counted too.
    EXPECT_EQ(w.Dirlist->Path(), Root() + "/pictures");
    EXPECT_EQ(w.PictureCount, 2);
}

TEST_F(DropTest, ADropWhileTheListLoadsIsRefusedAndTheLoadRunsToItsEnd) {
    const QStringList pictures = MakePictures("pictures", 4);
    MakePictures("other", 2);
    fMain& w = Start();
    w.Dirlist->SetPath(Root() + "/pictures");
    // `entered` starts as true, so only a refused attempt can make it false; `tried` limits the
    // ticker to one attempt and proves that it took place.
    bool tried = false, entered = true;
    YieldTicker ticker([&](int) {
        // Ticks that find LoadingGeneration at 0 are passed over, so the attempt falls within a
        // load and not before or after it.
        if (tried || w.LoadingGeneration == 0) return;
        tried = true;
        entered = DragEnters(w, Root() + "/other");
        Drop(w, Root() + "/other");
    });
    LoadList(w, pictures, {0, 1, 2, 3});
    ticker.Stop();
    ASSERT_TRUE(tried);
    EXPECT_FALSE(entered);
    EXPECT_EQ(w.Dirlist->Path(), Root() + "/pictures");
    EXPECT_TRUE(w.ListLoaded);
    EXPECT_EQ(w.lblStatus->text(), "Files loaded");
}

TEST_F(DropTest, ADropWhileAMovieIsMadeIsRefusedAndTheMovieIsComplete) {
    const QStringList pictures = MakePictures("pictures", 3);
    MakePictures("other", 2);
    fMain& w = StartWithList("pictures", pictures);
    const QString movie = ScriptMovie("drop.avi");
    bool entered = true;
    // Set up before the click, because the movie is made within that call. The assertion on `done`
    // afterwards keeps the test from passing when the drop was never tried.
    AtPosition during(w, 1, [&] {
        entered = DragEnters(w, Root() + "/other");
        Drop(w, Root() + "/other");
    });
    w.cmdWriteAVI_Click();
    ASSERT_TRUE(during.done);
    EXPECT_FALSE(entered);
    EXPECT_EQ(w.Dirlist->Path(), Root() + "/pictures");
    // A census of another folder would have emptied the list, so three entries show that none took
    // place.
    EXPECT_EQ(w.lstDIBList->ListCount(), 3);
    ExpectFrames(movie, pictures, 32, 24);
    EXPECT_EQ(shell.opened, QStringList{movie});
}
} // namespace
