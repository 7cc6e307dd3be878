#include "support/WindowFixture.h"

#include "window/FolderList.h"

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
    for (int row = list.currentRow() + 1; row < list.count(); ++row) names << list.item(row)->text().trimmed();
    return names;
}

void Link(const QByteArray& target, const QString& at) {
    ASSERT_EQ(symlink(target.constData(), QFile::encodeName(at).constData()), 0) << at.toStdString();
}

TEST_F(FolderListTest, OnlyFoldersAndLinksToFoldersAreFolderEntries) {
    const QString top = MakeFolder("top");
    MakeFolder("top/real");
    MakeFolder("top/.hidden");
    AddTextFile(top, "file.jpg");
    Link("real", top + "/linked");
    Link("/dev/zero", top + "/zero.jpg");
    Link("nowhere", top + "/broken");
    Link("file.jpg", top + "/filelink");
    ASSERT_EQ(mkfifo(QFile::encodeName(top + "/pipe").constData(), 0600), 0);
    fMain& w = Start();

    w.Dirlist->SetPath(top);

    EXPECT_EQ(SubfolderEntries(*w.Dirlist), QStringList({"linked", "real"}));
}
} // namespace
