// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/WindowFixture.h"

#include "window/CheckList.h"
#include "window/DriveList.h"
#include "window/FolderList.h"
#include "window/PreviewImage.h"
#include "window/PreviewScrollBar.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {
using CensusTest = WindowFixture;

// Changes the window's folder and checks what the census of that folder leaves behind: the count
// and file slots, the preview and its label, the enabled commands and the status text. Files are
// made through the fixture before the path is set, because the census reads the folder at that
// moment. The checks follow without waiting, so the census has to be complete when the call that
// changed the folder returns.
TEST_F(CensusTest, CountsOnlyFilesEndingInJpgInListingOrder) {
    QString pics = MakeFolder("pics");
    QString a = AddPicture(pics, "a.JPG");
    QString b = AddPicture(pics, "b.jpg");
    AddPicture(pics, "c.jpeg");
    AddTextFile(pics, "d.txt");
    // A folder whose name ends in .jpg must not be counted as a picture.
    MakeFolder("pics/e.jpg");
    AddPicture(pics, ".x.jpg"); // hidden
    fMain& w = Start();
    w.Dirlist->SetPath(pics);

    EXPECT_EQ(w.PictureCount, 2);
    EXPECT_EQ(w.lblPreview->text(), "Preview, 2 pictures in this folder");
    EXPECT_EQ(w.PictureFiles[0], a);
    EXPECT_EQ(w.PictureFiles[1], b);
    // The slot after the last picture reads as empty.
    EXPECT_EQ(w.PictureFiles[2], "");
    EXPECT_EQ(w.CurrentFolder, pics + '/');
    EXPECT_TRUE(w.cmdFileOpen->isEnabled());
    // Scroll positions count from 0, so two pictures give the range 0 to 1.
    EXPECT_EQ(w.HScroll1->Max(), 1);
    EXPECT_EQ(w.HScroll1->Value(), 0);
    EXPECT_FALSE(w.Busy);
    EXPECT_FALSE(w.ListLoaded);
}

TEST_F(CensusTest, CountTextsAndPreviewForTheCasesThatMatter) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, bool>> files; // name, decodable
        // The expected PictureCount, which can differ from the number in the text: a lone
        // undecodable picture leaves 0 here, while the label still says 1 picture and loading
        // stays enabled.
        int count;
        const char* text;
        bool preview;
        bool canLoad;
    };
    const Case cases[] = {
        {"one picture", {{"only.jpg", true}}, 1, "Preview, 1 picture in this folder", true, true},
        {"no dot needed", {{"photojpg", true}}, 1, "Preview, 1 picture in this folder", true, true},
        {"corrupt first, good second", {{"IMG_1.jpg", false}, {"IMG_2.jpg", true}}, 1,
         "Preview, 1 picture in this folder", true, true},
        {"only picture corrupt", {{"bad.jpg", false}}, 0, "Preview, 1 picture in this folder", false, true},
        {"no pictures", {{"notes.txt", true}}, 0, "No pictures in this folder", false, false},
    };
    // One window serves all the cases, so each also checks that the state left by the folder
    // before it is replaced.
    fMain& w = Start();
    int n = 0;
    for (const Case& c : cases) {
        QString folder = MakeFolder(QStringLiteral("case%1").arg(n++));
        // A false flag puts a text file under the picture's name to make it undecodable. The
        // reverse is tested by notes.txt, which AddPicture writes but whose name keeps it out of
        // the count.
        for (auto [name, good] : c.files) good ? (void)AddPicture(folder, name) : (void)AddTextFile(folder, name);
        w.Dirlist->SetPath(folder);
        EXPECT_EQ(w.PictureCount, c.count) << c.what;
        EXPECT_EQ(w.lblPreview->text().toStdString(), c.text) << c.what;
        EXPECT_EQ(w.imgPreview->HasPicture(), c.preview) << c.what;
        EXPECT_EQ(w.cmdFileOpen->isEnabled(), c.canLoad) << c.what;
    }
}

// The failed file leaves no gap: IMG_2 moves into slot 0 and slot 1 is empty again.
TEST_F(CensusTest, CorruptFirstPictureGivesItsSlotToTheNext) {
    QString folder = MakeFolder("pics");
    AddTextFile(folder, "IMG_1.jpg");
    QString good = AddPicture(folder, "IMG_2.jpg");
    fMain& w = Start();
    w.Dirlist->SetPath(folder);
    EXPECT_EQ(w.PictureFiles[0], good);
    EXPECT_EQ(w.PictureFiles[1], "");
}

TEST_F(CensusTest, RootOfAVolumeGetsOneSeparator) {
    QString pic = AddPicture(Root(), "top.jpg");
    fMain& w = Start();
    w.Dirlist->SetPath(Root());
    // A root's path already ends in a separator, unlike an ordinary folder's. Adding another for
    // CurrentFolder would give a double slash, and file paths built on it would no longer equal
    // the picture's.
    EXPECT_EQ(w.Dirlist->Path(), Root() + '/');
    EXPECT_EQ(w.CurrentFolder, Root() + '/');
    EXPECT_EQ(w.PictureFiles[0], pic);
}

TEST_F(CensusTest, ChangingToAnEmptyFolderDisablesTheCommandsAndClearsEverything) {
    QString pics = MakeFolder("pics");
    AddPicture(pics, "a.jpg");
    QString empty = MakeFolder("empty");
    fMain& w = Start();
    w.Dirlist->SetPath(pics);
    // As after a list load.
    w.lstDIBList->AddItem(pics + "/a.jpg");
    for (QPushButton* b : {w.cmdWriteAVI, w.cmdMarkAll, w.cmdUnMarkAll, w.cmdMarkRange, w.cmdMarkEveryNth})
        b->setEnabled(true);
    w.ListLoaded = true;

    w.Dirlist->SetPath(empty);
    for (QPushButton* b : {w.cmdFileOpen, w.cmdWriteAVI, w.cmdMarkAll, w.cmdUnMarkAll, w.cmdMarkRange,
                           w.cmdMarkEveryNth})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(w.lstDIBList->ListCount(), 0);
    EXPECT_FALSE(w.imgPreview->HasPicture());
    EXPECT_EQ(w.lblPreview->text(), "No pictures in this folder");
    EXPECT_TRUE(w.HScroll1->isVisible()); // never hidden again once shown
    EXPECT_FALSE(w.ListLoaded);
    EXPECT_EQ(w.PictureFiles[0], "");
}

// The counterpart of the empty folder: a census that finds pictures leaves the write and mark
// buttons as they were. One that disabled them first and enabled only the load command afterwards
// would fail here.
TEST_F(CensusTest, ChangingToAnotherFolderWithPicturesKeepsLoadedCommandsEnabled) {
    QString one = MakeFolder("one"), two = MakeFolder("two");
    AddPicture(one, "a.jpg");
    AddPicture(two, "b.jpg");
    fMain& w = Start();
    w.Dirlist->SetPath(one);
    for (QPushButton* b : {w.cmdWriteAVI, w.cmdMarkAll}) b->setEnabled(true);
    w.Dirlist->SetPath(two);
    EXPECT_TRUE(w.cmdWriteAVI->isEnabled());
    EXPECT_TRUE(w.cmdMarkAll->isEnabled());
    EXPECT_EQ(w.lstDIBList->ListCount(), 0);
}

TEST_F(CensusTest, SettingTheSamePathAgainTakesNoSecondCensus) {
    QString pics = MakeFolder("pics");
    AddPicture(pics, "a.jpg");
    fMain& w = Start();
    w.Dirlist->SetPath(pics);
    // Added between two calls with the same path, so a second census would show itself by counting
    // 2.
    AddPicture(pics, "b.jpg");
    w.Dirlist->SetPath(pics);
    EXPECT_EQ(w.PictureCount, 1);
}

TEST_F(CensusTest, ADriveThatCannotBeReadKeepsTheFolderAndSaysSo) {
    QString gone = Root() + "/unplugged/";
    // Listed as a volume but never created on disk, so switching to it has to fail.
    volumes.paths << gone;
    fMain& w = Start();
    const QString before = w.Dirlist->Path();
    w.Drvlist->setCurrentIndex(w.Drvlist->findText(gone));
    EXPECT_EQ(w.Dirlist->Path(), before);
    EXPECT_TRUE(w.lblStatus->text().contains("unplugged")) << w.lblStatus->text().toStdString();
    // The selection goes back to the volume of the folder still shown, so the drive and folder
    // lists agree.
    EXPECT_EQ(w.Drvlist->currentText(), Root() + '/');
}

TEST_F(CensusTest, TheLimitMessageLastsOnlyAsLongAsTheLimitApplies) {
    const QString big = MakeFolder("big"), small = MakeFolder("small");
    // Together with the loop's MaxEntries empty files this makes one more than the limit: 32768
    // files for a limit of 32767.
    AddPicture(big, "p00000.jpg");
    // Only the first picture is decoded; the others are counted by name.
    for (int i = 1; i <= CheckList::MaxEntries; ++i) {
        // Padding to five digits keeps name order equal to number order, with the one real
        // picture, p00000, in front.
        QFile f(big + QStringLiteral("/p%1.jpg").arg(i, 5, 10, QChar('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    AddPicture(small, "a.jpg");
    const QString limit = "Only the first 32767 pictures of this folder can be loaded";
    fMain& w = Start();

    w.Dirlist->SetPath(big);
    EXPECT_EQ(w.lblStatus->text(), limit);
    w.Dirlist->SetPath(small);
    EXPECT_EQ(w.lblStatus->text(), QString());
    w.Dirlist->SetPath(big);
    EXPECT_EQ(w.lblStatus->text(), limit);
    // A text the census did not set is not its to clear.
    w.lblStatus->setText("Files loaded");
    w.Dirlist->SetPath(small);
    EXPECT_EQ(w.lblStatus->text(), "Files loaded");
}

TEST_F(CensusTest, OpeningAFolderInTheListChangesThePath) {
    QString pics = MakeFolder("work/pics");
    AddPicture(pics, "a.jpg");
    fMain& w = Start();
    auto items = w.Dirlist->findItems("pics", Qt::MatchEndsWith);
    ASSERT_EQ(items.size(), 1);
    // Emitted by hand in place of the user opening the row; the size check before it keeps
    // items[0] valid.
    emit w.Dirlist->itemActivated(items[0]);
    EXPECT_EQ(w.Dirlist->Path(), pics);
    EXPECT_EQ(w.PictureCount, 1);
}
} // namespace
