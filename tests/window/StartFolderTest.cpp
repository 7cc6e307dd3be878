// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/WindowFixture.h"

#include "window/CheckList.h"
#include "window/DriveList.h"
#include "window/FolderList.h"
#include "window/ProgramInfo.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
using StartFolderTest = WindowFixture;

// Both folders hold pictures, one in the remembered and two in the named, so the count in the list
// tells which was loaded.
TEST_F(StartFolderTest, TheNamedFolderOutranksTheRememberedOneIsLoadedAndIsRememberedInItsTurn) {
    const QString remembered = MakeFolder("remembered");
    const QString named = MakeFolder("named");
    AddPicture(remembered, "IMG_0001.jpg");
    const QString first = AddPicture(named, "IMG_0001.jpg");
    AddPicture(named, "IMG_0002.jpg");
    WriteSettings((remembered + "/\r\nDontUseErrorChecking\r\nFPS24\r\n").toUtf8());
    // The start folder is part of the environment that the window is started with, so it has to be
    // set before Start.
    environment.startFolder = named;

    fMain& w = Start();
    EXPECT_EQ(w.Dirlist->Path(), named);
    EXPECT_EQ(w.CurrentFolder, named + '/');
    // Loaded at once, as the button loads a folder.
    EXPECT_TRUE(w.ListLoaded);
    EXPECT_EQ(w.lstDIBList->ListCount(), 2);
    // Loading marks every picture, which is why the preview below offers to unmark the first one.
    EXPECT_TRUE(w.lstDIBList->Selected(0) && w.lstDIBList->Selected(1));
    EXPECT_EQ(w.PictureFiles[0], first);
    EXPECT_EQ(w.lblStatus->text(), "Files loaded");
    EXPECT_EQ(w.lblPreview->text(), "Press Space to UNMARK this picture (1)");
    for (QPushButton* b : {w.cmdFileOpen, w.cmdWriteAVI, w.cmdMarkAll, w.cmdMarkRange}) EXPECT_TRUE(b->isEnabled());
    // The rest of the settings apply as always.
    EXPECT_FALSE(w.chkErrorChecking->isChecked());
    EXPECT_EQ(w.txtFPS->text(), "24");
    EXPECT_FALSE(w.ErrorFlag);

    w.close();
    // Only the folder line matters here: the named folder has replaced the remembered one in the
    // file.
    EXPECT_TRUE(ReadSettings().startsWith((named + "/\r\n").toUtf8()));
}

TEST_F(StartFolderTest, WithoutSettingsOrOnAnotherDrive) {
    // The second case expects the drive "/", so the system's temporary folder must not lie below
    // the fixture's root.
    QTemporaryDir elsewhere; // on the volume "/", not on the fixture's own
    ASSERT_TRUE(elsewhere.isValid());
    const QString named = MakeFolder("named");
    struct Case {
        QString startFolder;
        QString shown;
        QString drive;
    };
    // No settings file is written, so a start folder that is gone has nothing remembered to fall
    // back on and the start-up folder is shown.
    const Case cases[] = {
        {named, named, Root() + '/'},
        {elsewhere.path(), elsewhere.path(), "/"},
        {Root() + "/gone", WorkFolder(), Root() + '/'}, // vanished after the command line was read
    };
    for (const Case& c : cases) {
        environment.startFolder = c.startFolder;
        fMain& w = Start();
        EXPECT_EQ(w.Dirlist->Path(), c.shown) << c.startFolder.toStdString();
        EXPECT_EQ(w.Drvlist->Drive(), c.drive) << c.startFolder.toStdString();
        // None of the folders shown holds a picture. A named folder without pictures therefore
        // counts as not loaded, and the program neither reports a loaded list nor ends.
        EXPECT_EQ(w.lblPreview->text(), "No pictures in this folder");
        EXPECT_EQ(w.lstDIBList->ListCount(), 0);
        EXPECT_FALSE(w.ListLoaded);
        EXPECT_EQ(programEnd.ends, 0);
    }
}

// The counterpart to a named folder: a folder from the settings is shown and can be loaded, but
// its list stays empty until the button is pressed.
TEST_F(StartFolderTest, TheRememberedFolderWaitsForTheButton) {
    const QString remembered = MakeFolder("remembered");
    AddPicture(remembered, "IMG_0001.jpg");
    WriteSettings((remembered + "/\r\nUseErrorChecking\r\nFPS15\r\n").toUtf8());
    fMain& w = Start();
    EXPECT_EQ(w.Dirlist->Path(), remembered);
    EXPECT_TRUE(w.cmdFileOpen->isEnabled());
    EXPECT_FALSE(w.ListLoaded);
    EXPECT_EQ(w.lstDIBList->ListCount(), 0);
    EXPECT_EQ(w.lblStatus->text(), "First choose the folder containing your JPG's");
}

TEST_F(StartFolderTest, AnInstalledProgramKeepsEachUsersSettingsApartAndNothingBesideItself) {
    // The flag alone must send the settings to the user's folder; whether the program's folder can
    // be written to does not come into it.
    environment.installed = true; // in a folder it could write to, as for root
    const QString pics = MakeFolder("pics");
    const QString firstUser = Root() + "/first/config";
    const QString secondUser = Root() + "/second/config";

    // The test does not create this folder, so the program has to make the path by the time it
    // saves.
    environment.userConfigFolder = firstUser;
    {
        fMain& w = Start();
        EXPECT_EQ(w.IniFilePath, firstUser + "/Flickbrook.ini");
        w.Dirlist->SetPath(pics);
        w.close();
    }
    environment.userConfigFolder = secondUser;
    {
        fMain& w = Start();
        EXPECT_EQ(w.IniFilePath, secondUser + "/Flickbrook.ini");
        // The start-up folder instead of pics shows that the second user does not get what the
        // first one saved.
        EXPECT_EQ(w.Dirlist->Path(), WorkFolder());
        w.close();
    }
    // Checked after both windows have closed and saved, so neither save put a file here.
    EXPECT_TRUE(QDir(ProgramFolder()).isEmpty());
    EXPECT_TRUE(QFile::exists(firstUser + "/Flickbrook.ini"));
    EXPECT_TRUE(QFile::exists(secondUser + "/Flickbrook.ini"));
}

TEST_F(StartFolderTest, AProgramIsInstalledWhenItsDesktopEntryLiesInTheDataFolderBesideIt) {
    const QString bin = MakeFolder("usr/bin");
    // The path usr/bin alone does not make a program installed; the same folder gives the other
    // answer once the desktop entry exists.
    EXPECT_FALSE(ProgramEnvironment::IsInstalledProgramFolder(bin));
    const QString applications =
        MakeFolder("usr/bin/" + QLatin1String(DataFolderFromProgram) + "/applications");
    // The entry must carry the program's own desktop id and lie in applications below the data
    // folder, whose place is given relative to the program's folder.
    AddTextFile(applications, QLatin1String(DesktopId) + ".desktop", "[Desktop Entry]\n");
    EXPECT_TRUE(ProgramEnvironment::IsInstalledProgramFolder(bin));
    // The build folder is no installed tree: a program run from there keeps its settings beside it.
    EXPECT_FALSE(ProgramEnvironment::IsInstalledProgramFolder(QCoreApplication::applicationDirPath()));
}
} // namespace
