// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/WindowFixture.h"

#include "window/DriveList.h"
#include "window/FolderList.h"

#include <QLabel>

namespace {
using DriveChangeTest = WindowFixture;

// Matches on the end of the entry's text and needs exactly one hit, then emits the signal that
// activating the entry would send. A failed ASSERT leaves only this helper, so the calling test
// goes on.
void OpenEntry(FolderList& list, const QString& name) {
    const auto items = list.findItems(name, Qt::MatchEndsWith);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    emit list.itemActivated(items[0]);
}

TEST_F(DriveChangeTest, OpeningAMountPointMovesTheDriveListWithoutASecondCensus) {
    const QString stick = MakeFolder("stick") + '/';
    AddPicture(stick, "a.jpg");
    volumes.paths << stick;
    fMain& w = Start();
    w.Dirlist->SetPath(Root());
    ASSERT_EQ(w.Drvlist->Drive(), Root() + '/');
    // Read after SetPath, so that only the opening of the stick is counted below.
    const uint32_t censuses = w.ListGeneration;

    OpenEntry(*w.Dirlist, "stick");

    EXPECT_EQ(w.Dirlist->Path(), stick);
    EXPECT_EQ(w.Drvlist->Drive(), stick);
    // Exactly one more: moving the drive list along must not set off a folder change of its own.
    EXPECT_EQ(w.ListGeneration, censuses + 1);
    EXPECT_EQ(w.PictureCount, 1);

    // The volume left behind can be chosen again, and shows the folder last shown there.
    w.Drvlist->setCurrentIndex(w.Drvlist->findText(Root() + '/'));
    EXPECT_EQ(w.Dirlist->Path(), Root() + '/');
    EXPECT_EQ(w.Drvlist->Drive(), Root() + '/');
    EXPECT_EQ(w.PictureCount, 0);
}

TEST_F(DriveChangeTest, OpeningTheDriveListReadsTheVolumesAgain) {
    const QString card = MakeFolder("card") + '/', stick = MakeFolder("stick") + '/';
    volumes.paths << card;
    fMain& w = Start();
    const QString shown = w.Dirlist->Path();
    const uint32_t censuses = w.ListGeneration;
    struct Case {
        const char* what;
        QStringList mounted;
    };
    const Case cases[] = {
        {"a stick plugged in", {"/", Root() + '/', card, stick}},
        {"the card taken out", {"/", Root() + '/', stick}},
    };
    for (const Case& c : cases) {
        // Changed before the popup opens, since opening it is what reads the volumes again.
        volumes.paths = c.mounted;
        w.Drvlist->showPopup();
        w.Drvlist->hidePopup();
        EXPECT_EQ(w.Drvlist->Drives(), c.mounted) << c.what;
        EXPECT_EQ(w.Drvlist->Drive(), Root() + '/') << c.what;
        EXPECT_EQ(w.Dirlist->Path(), shown) << c.what;
        // The shown folder did not move, so its pictures must not be counted again.
        EXPECT_EQ(w.ListGeneration, censuses) << c.what;
    }
    // The stick is still mounted in the last case, so it can be chosen here.
    w.Drvlist->setCurrentIndex(w.Drvlist->findText(stick));
    EXPECT_EQ(w.Dirlist->Path(), stick);
}

TEST_F(DriveChangeTest, WhileTheFolderIsOnARemovedVolumeTheListShowsTheVolumeHoldingIt) {
    const QString card = MakeFolder("card") + '/';
    volumes.paths << card;
    fMain& w = Start();
    w.Drvlist->setCurrentIndex(w.Drvlist->findText(card));
    ASSERT_EQ(w.Dirlist->Path(), card);

    volumes.paths = {"/", Root() + '/'};
    w.Drvlist->showPopup();
    w.Drvlist->hidePopup();

    // Both remaining volumes contain the card's folder. The deeper one, Root(), is shown rather
    // than "/".
    EXPECT_EQ(w.Drvlist->Drive(), Root() + '/');
    // The folder list stays where it was, even though its volume is gone from the list.
    EXPECT_EQ(w.Dirlist->Path(), card);
}
} // namespace
