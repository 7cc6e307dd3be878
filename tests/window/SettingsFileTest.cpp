// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/WindowFixture.h"

#include "window/DriveList.h"
#include "window/FolderList.h"
#include "window/SettingsLines.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace {
using SettingsFileTest = WindowFixture;

// The first window is closed before the second starts, because closing is what writes the file
// that the second one reads. The check in between pins the exact bytes: folder with a slash, error
// checking, frame rate, each ended by CR LF.
TEST_F(SettingsFileTest, WhatOneRunWritesTheNextRunReads) {
    QString pics = MakeFolder("pics");
    {
        fMain& w = Start();
        w.Dirlist->SetPath(pics);
        w.chkErrorChecking->setChecked(false);
        // The blanks around the number must not reach the file: it gets FPS24.
        w.txtFPS->setText("  24 ");
        w.close();
    }
    EXPECT_EQ(ReadSettings(), (pics + "/\r\nDontUseErrorChecking\r\nFPS24\r\n").toUtf8());
    fMain& w = Start();
    EXPECT_EQ(w.Dirlist->Path(), pics);
    EXPECT_FALSE(w.chkErrorChecking->isChecked());
    EXPECT_EQ(w.txtFPS->text(), "24");
}

// The settings are read line by line, so a folder name written with its line breaks would come
// back as several settings. The first name here would switch error checking off and set the frame
// rate to 99.
TEST_F(SettingsFileTest, AFolderNameWithLineBreaksIsStoredAsItsNearestParentWithoutThem) {
    const QString pics = MakeFolder("pics");
    // The names cover a line feed, a lone CR and CR LF. In the last one the break lies in a middle
    // folder, and "inner" itself has none, so the writer must look at the whole path and climb two
    // levels to reach pics.
    const char* names[] = {"inject\nDontUseErrorChecking\nFPS99\n", "inject\rFPS99", "inject\r\nFPS99/inner"};
    for (const char* name : names) {
        const QString folder = MakeFolder(QStringLiteral("pics/") + name);
        {
            fMain& w = Start();
            w.Dirlist->SetPath(folder);
            // The window does open the odd folder; only what is stored for the next run is
            // shortened.
            ASSERT_EQ(w.Dirlist->Path(), folder);
            w.close();
        }
        EXPECT_EQ(QString::fromUtf8(ReadSettings()), pics + "/\r\nUseErrorChecking\r\nFPS15\r\n") << name;
        fMain& w = Start();
        EXPECT_EQ(w.Dirlist->Path(), pics) << name;
        EXPECT_TRUE(w.chkErrorChecking->isChecked()) << name;
        EXPECT_EQ(w.txtFPS->text(), "15") << name;
    }
}

// Each case gives the whole content of a settings file and what the window must show after reading
// it. Whatever a file does not set validly keeps its default: the start-up folder, error checking
// on, 15 frames.
TEST_F(SettingsFileTest, ReaderRules) {
    QString pics = MakeFolder("pics");
    QString other = MakeFolder("other");
    QString file = AddTextFile(Root(), "plain.txt");
    struct Case {
        QByteArray content;
        QString folder; // empty: the start-up folder
        bool errorChecking;
        // Compared as text, not as a number, so that a kept blank as in " 7" is noticed.
        QString fps;
    };
    const QByteArray p = pics.toUtf8(), o = other.toUtf8();
    const Case cases[] = {
        {"", "", true, "15"},
        {p + "//\r\n", pics, true, "15"},                          // doubled separator read as one
        {"  " + p + "  \r\n", pics, true, "15"},                    // blanks around the folder
        {p + "\r\n" + o + "\r\n", other, true, "15"},               // the last folder wins
        {(Root() + "/gone\r\n").toUtf8(), "", true, "15"},          // a folder that no longer exists
        {file.toUtf8() + "\r\n", "", true, "15"},                   // a file is not a folder
        {"DONTuseErrorChecking\r\n", "", false, "15"},              // any letter case
        {" DontUseErrorChecking\r\n", "", true, "15"},              // but no blanks
        {"UseErrorChecking\rFPS 7\r", "", true, " 7"},              // CR alone ends a line; blank kept
        {"fps12\nFPS\nfpsabc\nFPS=5\n", "", true, "12"},            // only numbers count
        {"FPS3\r\nFPS4\r\n", "", true, "4"},                        // later lines override
        {"\xff\xfe garbage \x01\x02\r\n\r\n", "", true, "15"},      // garbage changes nothing
    };
    for (const Case& c : cases) {
        // The file has to be in place before Start, which reads it.
        WriteSettings(c.content);
        fMain& w = Start();
        const QString expected = c.folder.isEmpty() ? WorkFolder() : c.folder;
        EXPECT_EQ(w.Dirlist->Path(), expected) << c.content.toStdString();
        EXPECT_EQ(w.chkErrorChecking->isChecked(), c.errorChecking) << c.content.toStdString();
        EXPECT_EQ(w.txtFPS->text(), c.fps) << c.content.toStdString();
        EXPECT_EQ(programEnd.ends, 0);
    }
}

// Skipping junk must neither stop the reading nor use it up before the valid lines, which stand
// last in every case.
TEST_F(SettingsFileTest, JunkInABigFileDoesNotHideTheValidLines) {
    const QString pics = MakeFolder("pics");
    const QByteArray valid = pics.toUtf8() + "\r\nDontUseErrorChecking\r\nFPS24\r\n";
    QByteArray manyLines;
    // These lines come to 1,688,890 bytes, so MaxSettingsBytes has to stay above that plus the
    // valid lines for this test to hold.
    for (int i = 0; i < 100000; ++i)
        manyLines += "junk line " + QByteArray::number(i) + "\r\n";
    struct Case {
        const char* what;
        QByteArray content;
    };
    // In the third case FPS3 stands before the overlong line. Reading 24 shows that the reader
    // went on behind that line, as a later value overrides an earlier one.
    const Case cases[] = {
        {"a 1 MiB line first", QByteArray(1 << 20, 'j') + "\r\n" + valid},
        {"100,000 lines first", manyLines + valid},
        {"an overlong line between", "FPS3\r\n" + QByteArray(MaxSettingsLineBytes + 1, '/') + "\r\n" + valid},
    };
    for (const Case& c : cases) {
        WriteSettings(c.content);
        fMain& w = Start();
        EXPECT_EQ(w.Dirlist->Path(), pics) << c.what;
        EXPECT_FALSE(w.chkErrorChecking->isChecked()) << c.what;
        EXPECT_EQ(w.txtFPS->text(), "24") << c.what;
    }
}

TEST_F(SettingsFileTest, AFileBeyondTheReadLimitIsReadUpToIt) {
    QByteArray content = "FPS5\r\n";
    // Two bytes short of the longest line, so that each filler line with its CR LF takes exactly
    // MaxSettingsLineBytes.
    const QByteArray filler(MaxSettingsLineBytes - 2, ' ');
    // Blank lines up to four bytes before the limit, so that the limit cuts "FPS77" to "FPS7".
    while (content.size() + filler.size() + 2 <= MaxSettingsBytes - 4)
        content += filler + "\r\n";
    // Fills the rest with one shorter blank line; the 2 taken off is its CR LF. Should a change of
    // the limits leave fewer than two bytes here, the line end would overshoot and the assertion
    // below would fail.
    content += QByteArray(MaxSettingsBytes - 4 - content.size() - 2, ' ') + "\r\n";
    ASSERT_EQ(content.size(), MaxSettingsBytes - 4);
    // A line cut by the limit is not read, nor anything after it.
    content += "FPS77\r\nFPS8\r\n";
    WriteSettings(content);
    fMain& w = Start();
    // A 7 would mean that the cut line was taken for a whole one, 77 or 8 that the reader went
    // past the limit.
    EXPECT_EQ(w.txtFPS->text(), QString("5"));
}

// The file names only a folder, so the drive has to be found from it. The card lies below the
// fixture's root, which is a volume too, and the nearer volume must win.
TEST_F(SettingsFileTest, FolderOnAnotherVolumeSelectsThatDrive) {
    QString volume = MakeFolder("card");
    volumes.paths << volume + '/';
    QString dcim = MakeFolder("card/DCIM");
    WriteSettings(dcim.toUtf8() + "\r\n");
    fMain& w = Start();
    EXPECT_EQ(w.Drvlist->Drive(), volume + '/');
    EXPECT_EQ(w.Dirlist->Path(), dcim);
}

// The writer's fallback of 10 differs from the 15 that the reader takes when no frame rate is
// stored.
TEST_F(SettingsFileTest, WriterFallsBackToTenForAFrameRateThatIsNoNumber) {
    for (const char* fps : {"", "abc"}) {
        fMain& w = Start();
        w.txtFPS->setText(fps);
        w.SaveInifile();
        // The leading CR LF makes the match cover a whole line.
        EXPECT_TRUE(ReadSettings().endsWith("\r\nFPS10\r\n")) << fps;
    }
}

TEST_F(SettingsFileTest, ClosingRemovesTheTemporaryBitmapAndWritesTheSettings) {
    fMain& w = Start();
    // The test puts a file at the bitmap's path itself, so that its absence afterwards is the work
    // of the close.
    QFile bitmap(w.TempBitmapPath);
    ASSERT_TRUE(bitmap.open(QIODevice::WriteOnly));
    bitmap.close();
    w.close();
    EXPECT_FALSE(QFile::exists(w.TempBitmapPath));
    EXPECT_EQ(ReadSettings(), (WorkFolder() + "/\r\nUseErrorChecking\r\nFPS15\r\n").toUtf8());
    EXPECT_TRUE(messages.shown.empty());
}

// The save is blocked in two ways, by a folder at the file's path and by a read-only file. In both
// the window must close all the same.
TEST_F(SettingsFileTest, SettingsThatCannotBeWrittenLeaveTheOldFileAndDoNotStopTheClose) {
    // A folder in the file's place.
    QDir().mkpath(SettingsPath());
    {
        fMain& w = Start();
        w.close();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(programEnd.ends, 0);
    }
    // rmdir removes only an empty folder. The path has to be free again before WriteSettings can
    // put a file there.
    QDir().rmdir(SettingsPath());
    // A read-only file is left exactly as it was.
    WriteSettings("FPS7\r\n");
    QFile::setPermissions(SettingsPath(), QFile::ReadOwner);
    fMain& w = Start();
    // SaveInifile passes its failure on to the caller, whereas the close that follows gets over
    // the same failure.
    EXPECT_THROW(w.SaveInifile(), RuntimeError);
    w.close();
    EXPECT_EQ(ReadSettings(), "FPS7\r\n");
}

TEST_F(SettingsFileTest, TheTemporaryFileIsNeverLeftBesideTheSettings) {
    fMain& w = Start();
    w.SaveInifile();
    // Hidden files are listed as well, or a leftover with a leading dot would go unseen.
    QStringList names = QDir(ProgramFolder()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(names, QStringList{"Flickbrook.ini"});
}
} // namespace

namespace {
// With the order off the file keeps its three lines, and a missing List.Order line reads as off.
// So switching it off has to drop the line rather than write another value.
TEST_F(SettingsFileTest, TheOrderByCaptureTimeIsALineOfItsOwnOnlyWhileItIsOn) {
    const QString pics = MakeFolder("pics");
    {
        fMain& w = Start();
        w.Dirlist->SetPath(pics);
        w.chkCaptureOrder->setChecked(true);
        w.close();
    }
    EXPECT_EQ(ReadSettings(), (pics + "/\r\nUseErrorChecking\r\nFPS15\r\nList.Order=time\r\n").toUtf8());
    {
        fMain& w = Start();
        EXPECT_TRUE(w.chkCaptureOrder->isChecked());
        w.chkCaptureOrder->setChecked(false);
        w.close();
    }
    EXPECT_EQ(ReadSettings(), (pics + "/\r\nUseErrorChecking\r\nFPS15\r\n").toUtf8());

    // Read in any letter case; a value that is neither order, or a later "name", leaves it off.
    const struct {
        const char* lines;
        bool on;
    } cases[] = {
        {"list.ORDER = Time", true},  {"List.Order=time\r\nList.Order=name", false},
        {"List.Order=newest", false}, {"List.Order", false},
        {"List.Sort=time", false},
    };
    // Blanks around the equals sign and any letter case are accepted, and the last List.Order line
    // decides. The two extra checks show that such a line, valid or not, leaves the other settings
    // at their defaults.
    for (const auto& c : cases) {
        WriteSettings(QByteArray(c.lines) + "\r\n");
        fMain& w = Start();
        EXPECT_EQ(w.chkCaptureOrder->isChecked(), c.on) << c.lines;
        EXPECT_TRUE(w.chkErrorChecking->isChecked()) << c.lines;
        EXPECT_EQ(w.txtFPS->text(), "15") << c.lines;
    }
}
} // namespace
