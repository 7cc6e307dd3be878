// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DirListing.h"
#include "platform/NaturalOrder.h"
#include "platform/RuntimeError.h"
#include "support/ErrorNumber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Exercises folder listing through Dir, which keeps one enumeration for all callers: a call with a
// path starts it and returns the first name, a call without arguments returns the next, and an
// empty string marks the end. Starting another listing or testing for existence replaces the one
// in progress, so the order of calls matters. The tests build small trees in a fresh temporary
// folder, list them, and also check the name order, the existence and length tests and deletion.
void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

// Everything the shared enumeration yields from here on, up to its end.
QStringList Drain(QString first) {
    QStringList names;
    // The call that starts an enumeration already returns a name, so that name is passed in and
    // the loop fetches only the later ones.
    for (QString name = std::move(first); !name.isEmpty(); name = Dir())
        names << name;
    return names;
}

class DirListingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString Path(const QString& name) const { return tmp.path() + "/" + name; }
    // The closing slash asks for the folder's contents; the same path without it would name the
    // folder itself as a single entry.
    QString Folder() const { return tmp.path() + "/"; }
    QTemporaryDir tmp;
};

TEST(NaturalCompare, OrdersLikeCameraNumbers) {
    // The smaller name stands first in each pair. Digit runs compare by value, so 2 comes before
    // 10, and letter case is ignored at first, so img_2 comes before IMG_3. Names still equal are
    // settled by fewer leading zeros, then by capitals first. The long runs of nines exceed 64
    // bits, so converting them to an integer would not do, and the accented pair needs case
    // folding beyond ASCII.
    const std::pair<const char*, const char*> ordered[] = {
        {"IMG_2.jpg", "IMG_10.jpg"},
        {"img_2.jpg", "IMG_3.jpg"},
        {"IMG_0009.jpg", "IMG_0010.jpg"},
        {"a", "B"},
        {"a", "a1"},
        {"x9y", "x10"},
        {"IMG_1.jpg", "IMG_01.jpg"},
        {"IMG_01.jpg", "IMG_001.jpg"},
        {"IMG.jpg", "img.jpg"},
        {"IMG_1b", "IMG_01c"},
        {"99999999999999999999998", "99999999999999999999999"},
        {"é1", "É2"},
    };
    for (const auto& [a, b] : ordered) {
        // Both directions are tested because sorting relies on the comparison changing sign when
        // its arguments are swapped.
        EXPECT_LT(NaturalCompare(QString::fromUtf8(a), QString::fromUtf8(b)), 0) << a << " < " << b;
        EXPECT_GT(NaturalCompare(QString::fromUtf8(b), QString::fromUtf8(a)), 0) << b << " > " << a;
    }
    EXPECT_EQ(NaturalCompare("IMG_7.jpg", "IMG_7.jpg"), 0);
}

TEST_F(DirListingTest, ListsOrdinaryFilesInNaturalOrderThenEmpty) {
    for (const char* name : {"IMG_10.jpg", "IMG_2.jpg", "img_1.JPG", "IMG_0003.jpg", "b.txt", "A.txt"})
        Touch(Path(name));
    // The files were made in another order. Their numbers read as 1, 2, 3 and 10 whatever the
    // zeros or the case of the prefix.
    EXPECT_EQ(Drain(Dir(Folder(), DirAttr::Normal)),
              QStringList({"A.txt", "b.txt", "img_1.JPG", "IMG_2.jpg", "IMG_0003.jpg", "IMG_10.jpg"}));
    // Asking again after the end keeps giving an empty string; it neither raises an error nor
    // starts over.
    EXPECT_EQ(Dir(), "");
    EXPECT_EQ(Dir(), "");
}

TEST_F(DirListingTest, ListsOnlyVisibleRegularFilesAndWhatLinksPointAt) {
    Touch(Path("plain.jpg"));
    Touch(Path(".hidden.jpg"));
    ASSERT_TRUE(QDir().mkdir(Path("sub")));
    ASSERT_TRUE(QDir().mkdir(Path(".hiddensub")));
    ASSERT_EQ(mkfifo(QFile::encodeName(Path("pipe.jpg")).constData(), 0600), 0);
    ASSERT_EQ(symlink("nowhere.jpg", QFile::encodeName(Path("broken.jpg")).constData()), 0);
    ASSERT_EQ(symlink("plain.jpg", QFile::encodeName(Path("link.jpg")).constData()), 0);
    ASSERT_EQ(symlink("sub", QFile::encodeName(Path("linkedsub")).constData()), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray sockPath = QFile::encodeName(Path("sock.jpg"));
    // A socket address has only a short, fixed array for the path, and a long temporary folder
    // name may not fit. The socket is then left out, and the expected lists are the same either
    // way. The strict comparison leaves room for the closing zero.
    if (sockPath.size() < static_cast<qsizetype>(sizeof addr.sun_path)) {
        qstrncpy(addr.sun_path, sockPath.constData(), sizeof addr.sun_path);
        EXPECT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    }

    // Links count as what they point at, so link.jpg is listed as a file and the broken link not
    // at all. The pipe and the socket are left out too.
    EXPECT_EQ(Drain(Dir(Folder(), DirAttr::Normal)), QStringList({"link.jpg", "plain.jpg"}));
    // The Directory attribute adds folders to the ordinary files instead of selecting folders
    // alone. Hidden folders stay out.
    EXPECT_EQ(Drain(Dir(Folder(), DirAttr::Directory)),
              QStringList({"link.jpg", "linkedsub", "plain.jpg", "sub"}));
    close(sock);
}

TEST_F(DirListingTest, SecondEnumerationReplacesTheFirst) {
    ASSERT_TRUE(QDir().mkdir(Path("one")));
    ASSERT_TRUE(QDir().mkdir(Path("two")));
    for (const char* name : {"one/a1", "one/a2", "one/a3", "two/b1", "two/b2"})
        Touch(Path(name));
    EXPECT_EQ(Dir(Path("one/"), DirAttr::Normal), "a1");
    // This drops the rest of the first listing, so a2 and a3 never appear and the next call goes
    // on with b2.
    EXPECT_EQ(Dir(Path("two/"), DirAttr::Normal), "b1");
    EXPECT_EQ(Dir(), "b2");
    EXPECT_EQ(Dir(), "");
    // Without a closing slash the path names one entry, which is returned once and followed by the
    // end.
    EXPECT_EQ(Dir(Path("one/a2"), DirAttr::Normal), "a2");
    EXPECT_EQ(Dir(), "");
}

TEST_F(DirListingTest, DoubledSlashListsTheFolder) {
    Touch(Path("a.jpg"));
    EXPECT_EQ(Drain(Dir(tmp.path() + "//", DirAttr::Normal)), QStringList({"a.jpg"}));
}

TEST_F(DirListingTest, EmptyFolderListsNothing) {
    // Even with folders asked for, the entries "." and ".." do not show up.
    EXPECT_EQ(Dir(Folder(), DirAttr::Directory), "");
}

TEST_F(DirListingTest, SingleEntryPatternAppliesTheAttributeFilter) {
    Touch(Path("settings.ini"));
    Touch(Path(".secret.ini"));
    ASSERT_TRUE(QDir().mkdir(Path("pictures")));

    EXPECT_EQ(Dir(Path("settings.ini"), DirAttr::Normal), "settings.ini");
    EXPECT_EQ(Dir(Path("pictures"), DirAttr::Directory), "pictures");
    EXPECT_EQ(Dir(Path("pictures"), DirAttr::Normal), "");
    // A name not found in an existing folder gives an empty result; only a folder that cannot be
    // listed raises an error.
    EXPECT_EQ(Dir(Path("missing.ini"), DirAttr::Normal), "");

    EXPECT_TRUE(OrdinaryFileExists(Path("settings.ini")));
    // Hidden files count as absent here, just as they do in a listing.
    EXPECT_FALSE(OrdinaryFileExists(Path(".secret.ini")));
    EXPECT_FALSE(OrdinaryFileExists(Path("pictures")));
    EXPECT_FALSE(OrdinaryFileExists(Path("missing.ini")));
    EXPECT_FALSE(OrdinaryFileExists(Folder()));
    EXPECT_TRUE(FileOrFolderExists(Path("settings.ini")));
    EXPECT_TRUE(FileOrFolderExists(Path("pictures")));
    EXPECT_TRUE(FileOrFolderExists(Path("pictures/")));
    // A closing slash demands a folder, so the file fails here although it exists, while
    // "pictures/" passes above.
    EXPECT_FALSE(FileOrFolderExists(Path("settings.ini/")));
    EXPECT_FALSE(FileOrFolderExists(Path("gone")));
    EXPECT_FALSE(FileOrFolderExists(Path("gone/")));
}

TEST_F(DirListingTest, ExistenceTestsStartANewEnumeration) {
    Touch(Path("a"));
    Touch(Path("b"));
    EXPECT_EQ(Dir(Folder(), DirAttr::Normal), "a");
    EXPECT_TRUE(OrdinaryFileExists(Path("a")));
    // The name b would have come next, but the existence test started its own enumeration and used
    // it up.
    EXPECT_EQ(Dir(), "");
}

TEST_F(DirListingTest, FolderThatCannotBeListedRaises) {
    Touch(Path("file"));
    EXPECT_EQ(ErrorNumberOf([&] { Dir(Path("missing/"), DirAttr::Normal); }), ErrNo::FileNotFound);
    // An ordinary file used as a folder raises the same error as a folder that does not exist.
    EXPECT_EQ(ErrorNumberOf([&] { Dir(Path("file/"), DirAttr::Normal); }), ErrNo::FileNotFound);
    EXPECT_EQ(Dir(), "") << "a failed listing leaves no enumeration behind";
}

TEST_F(DirListingTest, FolderWithoutReadPermissionRaisesPermissionDenied) {
    if (geteuid() == 0) GTEST_SKIP() << "root lists every folder, so a permission failure cannot be staged";
    ASSERT_TRUE(QDir().mkdir(Path("locked")));
    ASSERT_EQ(chmod(QFile::encodeName(Path("locked")).constData(), 0), 0);
    EXPECT_EQ(ErrorNumberOf([&] { Dir(Path("locked/"), DirAttr::Normal); }), ErrNo::PermissionDenied);
    // The rights are given back so that the temporary folder can be cleared away afterwards.
    chmod(QFile::encodeName(Path("locked")).constData(), 0700);
}

TEST_F(DirListingTest, FileLengthReadableOnlyForRegularFiles) {
    Touch(Path("file"));
    Touch(Path(".hidden"));
    ASSERT_TRUE(QDir().mkdir(Path("sub")));
    ASSERT_EQ(mkfifo(QFile::encodeName(Path("pipe")).constData(), 0600), 0);
    ASSERT_EQ(symlink("file", QFile::encodeName(Path("link")).constData()), 0);
    EXPECT_TRUE(FileLengthReadable(Path("file")));
    // Unlike OrdinaryFileExists, this test accepts hidden files.
    EXPECT_TRUE(FileLengthReadable(Path(".hidden")));
    EXPECT_TRUE(FileLengthReadable(Path("link")));
    EXPECT_FALSE(FileLengthReadable(Path("sub")));
    EXPECT_FALSE(FileLengthReadable(Path("pipe")));
    EXPECT_FALSE(FileLengthReadable(Path("missing")));
    EXPECT_FALSE(FileLengthReadable(""));
}

TEST_F(DirListingTest, KillDeletesOrRaises) {
    Touch(Path("doomed"));
    ASSERT_TRUE(QDir().mkdir(Path("sub")));
    Kill(Path("doomed"));
    EXPECT_FALSE(QFile::exists(Path("doomed")));
    EXPECT_EQ(ErrorNumberOf([&] { Kill(Path("doomed")); }), ErrNo::FileNotFound);
    // A folder is refused with a different error from a file already gone, and it must still be
    // there afterwards.
    EXPECT_EQ(ErrorNumberOf([&] { Kill(Path("sub")); }), ErrNo::PathFileAccess);
    EXPECT_TRUE(QFileInfo(Path("sub")).isDir());
}

} // namespace
