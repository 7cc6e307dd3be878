// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/WindowFixture.h"

#include "window/DriveList.h"
#include "window/FolderList.h"

#include <QLabel>
#include <functional>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using FolderListTest = WindowFixture;

// The entries below the current folder: its subfolders, as shown (without the indent).
QStringList SubfolderEntries(const FolderList& list) {
    QStringList names;
    // Relies on the current row being the opened folder and on its subfolders being the last rows
    // of the list; rows before it are left out.
    for (int row = list.currentRow() + 1; row < list.count(); ++row)
        names << list.item(row)->text().trimmed();
    return names;
}

// The target is stored as given, so a relative one is resolved from the folder that holds the
// link, and it need not exist. A failed assertion leaves only this helper; the calling test runs
// on.
void Link(const QByteArray& target, const QString& at) {
    ASSERT_EQ(symlink(target.constData(), QFile::encodeName(at).constData()), 0) << at.toStdString();
}

TEST_F(FolderListTest, OnlyFoldersAndLinksToFoldersAreFolderEntries) {
    const QString top = MakeFolder("top");
    MakeFolder("top/real");
    MakeFolder("top/.hidden");
    AddTextFile(top, "file.jpg");
    Link("real", top + "/linked");
    // A device with a picture's name: what the link leads to decides, not the extension.
    Link("/dev/zero", top + "/zero.jpg");
    Link("nowhere", top + "/broken");
    Link("file.jpg", top + "/filelink");
    // Opening a pipe for reading can block until a writer appears, so the listing has to tell
    // folders by their type without opening entries.
    ASSERT_EQ(mkfifo(QFile::encodeName(top + "/pipe").constData(), 0600), 0);
    fMain& w = Start();

    w.Dirlist->SetPath(top);

    EXPECT_EQ(SubfolderEntries(*w.Dirlist), QStringList({"linked", "real"}));
}

TEST_F(FolderListTest, AFolderNameWithLineBreaksIsOneEntryOfOneLine) {
    const QString top = MakeFolder("top");
    MakeFolder("top/plain");
    MakeFolder("top/in\nject\r\nhere\ttab");
    fMain& w = Start();

    w.Dirlist->SetPath(top);

    // Each control character is replaced by one visible character: the line feed by U+23CE, CR LF
    // by two of them, the tab by U+FFFD.
    EXPECT_EQ(SubfolderEntries(*w.Dirlist), QStringList({QStringLiteral("in\u23CEject\u23CE\u23CEhere\uFFFDtab"), "plain"}));
    // The two subfolders are the last rows, in name order: "plain" at the end and the odd name
    // just before it. Equal heights show that the odd name takes one line.
    const int plainRow = w.Dirlist->count() - 1;
    EXPECT_EQ(w.Dirlist->visualItemRect(w.Dirlist->item(plainRow - 1)).height(),
              w.Dirlist->visualItemRect(w.Dirlist->item(plainRow)).height());
    // The entry still opens the folder of that very name.
    emit w.Dirlist->itemActivated(w.Dirlist->item(plainRow - 1));
    // The shown text has lost the real characters, so the path cannot be rebuilt from it.
    EXPECT_EQ(w.Dirlist->Path(), top + QStringLiteral("/in\nject\r\nhere\ttab"));
}

// Picks a volume in the drive list, as the user does.
void ChooseDrive(fMain& w, const QString& volume) {
    // findText gives -1 for a volume that is not listed; the assertion stops that from being set
    // as a selection.
    const int index = w.Drvlist->findText(volume);
    ASSERT_GE(index, 0) << volume.toStdString();
    w.Drvlist->setCurrentIndex(index);
}

// Every case opens DCIM/100 on its card, moves to another volume, damages the card's folders, and
// returns to the card, which has to show the deepest folder still there.
TEST_F(FolderListTest, AVolumeWhoseLastFolderIsGoneShowsTheNearestFolderAboveIt) {
    struct Case {
        const char* what;
        std::function<void(const QString& dcim)> spoil; // acts on <card>/DCIM, which holds 100
        const char* shown;                              // relative to the card
    };
    const Case cases[] = {
        {"removed", [](const QString& dcim) { QDir(dcim + "/100").removeRecursively(); }, "DCIM"},
        {"renamed", [](const QString& dcim) { QDir().rename(dcim + "/100", dcim + "/101"); }, "DCIM"},
        {"a file in its place",
         [](const QString& dcim) {
             // The name still exists after this but is no folder, so testing for mere existence
             // would not be enough.
             QDir(dcim + "/100").removeRecursively();
             QFile f(dcim + "/100");
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         "DCIM"},
        {"its parent removed too", [](const QString& dcim) { QDir(dcim).removeRecursively(); }, ""},
    };
    QStringList cards;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The card paths end in a slash, as the drive list gives volumes, and the later paths are
        // built by plain appending.
        cards << MakeFolder(QStringLiteral("card%1").arg(i)) + '/';
        MakeFolder(QStringLiteral("card%1/DCIM/100").arg(i));
    }
    volumes.paths << cards;
    fMain& w = Start();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const QString card = cards[static_cast<qsizetype>(i)];
        ChooseDrive(w, card);
        w.Dirlist->SetPath(card + "DCIM/100");
        // Leaving the card first makes the second choice of it a real change of drive; the damage
        // is done while another volume is shown.
        ChooseDrive(w, Root() + '/');
        c.spoil(card + "DCIM");
        // Emptied so that the last expectation of the loop proves that falling back to a higher
        // folder writes no status message.
        w.lblStatus->clear();

        ChooseDrive(w, card);

        // A volume's root keeps its slash while other folders have none, but CurrentFolder ends in
        // exactly one. For "DCIM" the path is card0/DCIM and CurrentFolder card0/DCIM/; for ""
        // both are card3/.
        const QString expected = *c.shown ? card + c.shown : card;
        EXPECT_EQ(w.Dirlist->Path(), expected) << c.what;
        EXPECT_EQ(w.Drvlist->Drive(), card) << c.what;
        EXPECT_EQ(w.CurrentFolder, *c.shown ? expected + '/' : expected) << c.what;
        EXPECT_EQ(w.lblStatus->text(), "") << c.what;
    }
}
} // namespace
