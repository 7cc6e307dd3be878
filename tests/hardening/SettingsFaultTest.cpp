// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FullVolume.h"
#include "support/ScratchMount.h"
#include "support/WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace {
using SettingsFaultTest = WindowFixture;

// Closes the window when the program folder can't take new settings, once because its volume is
// full and once because it is read-only. Each test mounts a small scratch volume there and is
// skipped if that fails. The old settings are written first, while the volume still accepts them.
TEST_F(SettingsFaultTest, AFullDiskKeepsTheOldSettingsWhole) {
    ScratchMount volume(ProgramFolder(), "size=16k");
    if (!volume.Mounted()) GTEST_SKIP() << "needs root to mount a small scratch file system";
    WriteSettings("/old/folder/\r\nDontUseErrorChecking\r\nFPS7\r\n");
    ASSERT_TRUE(FillVolume(ProgramFolder()));

    fMain& w = Start();
    w.txtFPS->setText("25");
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(ReadSettings(), "/old/folder/\r\nDontUseErrorChecking\r\nFPS7\r\n");
    // Hidden files are listed too, so a partly written file left beside the settings would show
    // up.
    QStringList left = QDir(ProgramFolder()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{"Flickbrook.ini", "filler"}));
}

TEST_F(SettingsFaultTest, AReadOnlyProgramFolderKeepsTheSettingsInTheUserFolder) {
    ScratchMount volume(ProgramFolder(), "size=16k");
    if (!volume.Mounted()) GTEST_SKIP() << "needs root to mount a small scratch file system";
    WriteSettings("FPS12\r\n");
    ASSERT_TRUE(volume.MakeReadOnly());
    const QString userSettings = Root() + "/config/Flickbrook.ini";
    {
        fMain& w = Start();
        EXPECT_EQ(w.IniFilePath, userSettings);
        // The program folder's file says 12, but the user folder has no settings yet, so the box
        // shows 15.
        EXPECT_EQ(w.txtFPS->text(), "15"); // read from where it is written
        w.txtFPS->setText("24");
        w.close();
    }
    EXPECT_EQ(ReadSettings(), "FPS12\r\n");
    QFile written(userSettings);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().endsWith("FPS24\r\n"));
    // A second start now finds the file written at the first close, so 24 comes back.
    fMain& next = Start();
    EXPECT_EQ(next.txtFPS->text(), "24");
}
} // namespace
