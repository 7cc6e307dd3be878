// SPDX-License-Identifier: GPL-3.0-or-later
// Closing the window when the settings cannot be written: nothing to tell the user, nothing lost.
#include "support/FullVolume.h"
#include "support/ScratchMount.h"
#include "support/WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <functional>

namespace {
using CloseTest = WindowFixture;

// Closes the window with the settings' place spoiled in three ways, and checks that the close goes
// through silently and leaves what was there unchanged. Each round spoils the place, records what
// ReadSettings returns, starts a window, edits the frame rate, closes and then clears the place
// for the next round. The recording has to come after the spoiling, since it is what the final
// comparison rests on.
TEST_F(CloseTest, SettingsThatCannotBeWrittenAtCloseAreLeftAsTheyWereWithoutAMessage) {
    const QByteArray old = "/old/folder/\r\nDontUseErrorChecking\r\nFPS7\r\n";
    // Declared outside the cases because the mount must outlast the lambda that makes it and still
    // be there when the window closes.
    std::unique_ptr<ScratchMount> volume;
    struct Case {
        const char* what;
        // Spoils the settings' place; false when this machine cannot (no scratch volume).
        std::function<bool()> spoil;
    };
    const Case cases[] = {
        {"read-only settings file",
         [&] {
             WriteSettings(old);
             return QFile::setPermissions(SettingsPath(), QFile::ReadOwner | QFile::ReadGroup);
         }},
        {"folder in the settings file's place", [&] { return QDir().mkpath(SettingsPath()); }},
        {"full disk",
         [&] {
             volume = std::make_unique<ScratchMount>(ProgramFolder(), "size=16k");
             if (!volume->Mounted()) return false;
             // Written before the volume is filled, while there is still room for it.
             WriteSettings(old);
             return FillVolume(ProgramFolder());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.spoil()) {
            std::printf("skipped \"%s\": needs root to mount a small scratch file system\n", c.what);
            continue;
        }
        const QByteArray before = ReadSettings();
        messages.shown.clear();
        fMain& w = Start();
        // Differs from the FPS7 in the old settings, so a write that did succeed would show in the
        // comparison.
        w.txtFPS->setText("25");
        QFile bitmap(w.TempBitmapPath);
        ASSERT_TRUE(bitmap.open(QIODevice::WriteOnly));
        bitmap.close();

        w.close();

        EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(programEnd.ends, 0);
        EXPECT_EQ(ReadSettings(), before);
        EXPECT_FALSE(QFile::exists(w.TempBitmapPath)) << "the rest of the clean-up still runs";
        // The path may hold a folder or a file, so both removals are tried; a leftover would get
        // in the way of the next case.
        QDir(SettingsPath()).removeRecursively();
        QFile::remove(SettingsPath());
    }
}
} // namespace
