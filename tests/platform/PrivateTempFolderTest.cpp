// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrivateTempFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Checks that PrivateTempFolder makes or finds a folder inside a shared one, named after the
// effective user id and open to that user alone. An empty path is its answer when the name is
// taken by something else or the folder cannot be made. Each test has its own temporary folder in
// the shared role, so no leftovers carry over.
class PrivateTempFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(shared_.isValid()); }
    QString Shared() const { return shared_.path(); }
    QString Own() const { return Shared() + "/flickbrook-" + QString::number(geteuid()); }
    static mode_t ModeOf(const QString& path) {
        struct stat st {};
        // lstat reports on the entry itself, so a link would not pass off the mode of its target.
        EXPECT_EQ(lstat(QFile::encodeName(path).constData(), &st), 0);
        // The mask drops the file type and keeps the permission and special bits: a folder's
        // 040700 becomes 0700.
        return st.st_mode & 07777;
    }

private:
    QTemporaryDir shared_;
};

TEST_F(PrivateTempFolderTest, MadeForTheUserAloneAndFoundAgain) {
    ASSERT_EQ(PrivateTempFolder(Shared()), Own());
    EXPECT_EQ(ModeOf(Own()), 0700u);
    EXPECT_EQ(PrivateTempFolder(Shared()), Own());

    // One the user made open to others is closed again before it is used.
    ASSERT_EQ(chmod(QFile::encodeName(Own()).constData(), 0777), 0);
    EXPECT_EQ(PrivateTempFolder(Shared()), Own());
    EXPECT_EQ(ModeOf(Own()), 0700u);
}

TEST_F(PrivateTempFolderTest, ANameTakenByAnythingButTheUsersOwnFolderIsRefused) {
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    // Someone who got there first: a link into a folder of their choosing, a file, their folder.
    ASSERT_TRUE(QFile::link(target.path(), Own()));
    EXPECT_TRUE(PrivateTempFolder(Shared()).isEmpty());
    // This removes the link and leaves its target, freeing the name for the next case.
    ASSERT_TRUE(QFile::remove(Own()));

    QFile file(Own());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(PrivateTempFolder(Shared()).isEmpty());
    ASSERT_TRUE(QFile::remove(Own()));

    // Giving a folder to another owner takes root's rights, so the case is tried only then.
    if (geteuid() == 0) {
        ASSERT_TRUE(QDir().mkdir(Own()));
        ASSERT_EQ(chown(QFile::encodeName(Own()).constData(), 65534, 65534), 0);
        EXPECT_TRUE(PrivateTempFolder(Shared()).isEmpty());
    }
}

TEST_F(PrivateTempFolderTest, NoFolderWhereNoneCanBeMade) {
    EXPECT_TRUE(PrivateTempFolder(Shared() + "/missing").isEmpty());
}
} // namespace
