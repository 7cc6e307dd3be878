// SPDX-License-Identifier: GPL-3.0-or-later
// The temporary bitmap of a window: a folder of its own in TEMP, never shared with another window,
// never a name someone else can foresee, and what ended runs left removed at the next start.
#include "movie/MovieFixture.h"

#include "platform/NativeNames.h"
#include "window/QtServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
using TempBitmapTest = MovieFixture;

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST_F(TempBitmapTest, TwoWindowsNeverShareABitmapAndEachRemovesOnlyItsOwn) {
    fMain& first = Start();
    WindowServices services{messages, inputs, fileDialogs, compression, shell, programEnd, volumes};
    auto second = std::make_unique<fMain>(services, Environment());
    second->Load();
    ASSERT_FALSE(first.TempBitmapPath.isEmpty());
    EXPECT_NE(first.TempBitmapPath, second->TempBitmapPath);
    EXPECT_NE(QFileInfo(first.TempBitmapPath).path(), QFileInfo(second->TempBitmapPath).path());
    WriteBytes(first.TempBitmapPath, "the first window's frame");
    WriteBytes(second->TempBitmapPath, "the second window's frame");

    second->close();
    EXPECT_FALSE(QFile::exists(second->TempBitmapPath));
    EXPECT_TRUE(QFile::exists(first.TempBitmapPath)) << "the other window's bitmap stays";
    const QString secondFolder = QFileInfo(second->TempBitmapPath).path();
    second.reset();
    EXPECT_FALSE(QFileInfo::exists(secondFolder)) << "a window's folder goes with it";
}

// What ended runs left goes at the next start; the folder of a run that still goes on stays.
TEST_F(TempBitmapTest, WhatEndedRunsLeftIsRemovedAtTheNextStart) {
    const QString ended = TempFolder() + "/flickbrook-run-ended1";
    const QString running = TempFolder() + "/flickbrook-run-going";
    for (const QString& folder : {ended, running}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        WriteBytes(folder + "/tmp_flickbrook.bmp", QByteArray(1000, 'x'));
    }
    const int held = open(QFile::encodeName(running).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    WriteBytes(TempFolder() + "/tmp_flickbrook.bmp", "not the program's: another program's file");

    Start();
    EXPECT_FALSE(QFileInfo::exists(ended));
    EXPECT_TRUE(QFile::exists(running + "/tmp_flickbrook.bmp"));
    EXPECT_TRUE(QFile::exists(TempFolder() + "/tmp_flickbrook.bmp"));
    close(held);
}

// TEMP shared with others, who made every name the window used to take: the bitmap's own folder
// has a name they could not foresee, and movies are made as usual.
TEST_F(TempBitmapTest, NamesTakenInASharedTempFolderDoNotStopAMovie) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make files of another user";
    WriteBytes(TempFolder() + "/tmp_flickbrook.bmp", "someone else's");
    const QString usersFolder = "/flickbrook-" + QString::number(geteuid());
    ASSERT_TRUE(QDir().mkpath(TempFolder() + usersFolder));
    for (const QString& name : {QStringLiteral("/tmp_flickbrook.bmp"), usersFolder})
        ASSERT_EQ(chown(QFile::encodeName(TempFolder() + name).constData(), 65534, 65534), 0);
    const QStringList pictures = MakePictures("pics", 3);
    fMain& w = StartWithList("pics", pictures);
    const QString movie = ScriptMovie("movie.avi");
    w.cmdWriteAVI_Click();
    EXPECT_EQ(shell.opened, QStringList{movie}) << w.lblStatus->text().toStdString();
    ExpectFrames(movie, pictures, 32, 24);
    QFile theirs(TempFolder() + "/tmp_flickbrook.bmp");
    ASSERT_TRUE(theirs.open(QIODevice::ReadOnly));
    EXPECT_EQ(theirs.readAll(), "someone else's");
}

// TEMP named in other bytes than UTF-8 (an old archive's Latin-1 folder) is that very folder.
TEST_F(TempBitmapTest, ATempFolderNamedInOtherBytesThanUtf8IsThatFolder) {
    const QByteArray folder = NativeName(TempFolder()) + "/t\xe9mp";
    ASSERT_EQ(mkdir(folder.constData(), 0700), 0);
    const std::optional<QByteArray> before =
        qEnvironmentVariableIsSet("TEMP") ? std::optional(qgetenv("TEMP")) : std::nullopt;
    setenv("TEMP", folder.constData(), 1);
    const ProgramEnvironment fromProcess = ProgramEnvironment::FromProcess();
    if (before) setenv("TEMP", before->constData(), 1);
    else unsetenv("TEMP");
    ASSERT_TRUE(fromProcess.temp);
    EXPECT_EQ(NativeName(*fromProcess.temp), folder);

    ProgramEnvironment env = Environment();
    env.temp = fromProcess.temp;
    WindowServices services{messages, inputs, fileDialogs, compression, shell, programEnd, volumes};
    fMain w(services, env);
    w.Load();
    ASSERT_FALSE(w.TempBitmapPath.isEmpty());
    EXPECT_EQ(NativeName(QFileInfo(QFileInfo(w.TempBitmapPath).path()).path()), folder)
        << "the bitmap's own folder is made in that folder";
    w.close();
}
} // namespace
