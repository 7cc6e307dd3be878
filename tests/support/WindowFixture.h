// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/ScriptedServices.h"
#include "window/fMain.h"

#include <QTemporaryDir>
#include <memory>

// A window on scripted services in a private folder tree:
//   <root>/            a volume of its own (the drive the window starts on)
//   <root>/program/    the program's folder (settings file)
//   <root>/temp/       TEMP (the temporary bitmap)
//   <root>/work/       the working directory, where the window starts
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Root() const { return root_.path(); }
    QString ProgramFolder() const { return Root() + "/program"; }
    QString TempFolder() const { return Root() + "/temp"; }
    QString WorkFolder() const { return Root() + "/work"; }
    QString SettingsPath() const { return ProgramFolder() + "/Flickbrook.ini"; }

    // Creates a folder (and its parents) below the root; returns its full path.
    QString MakeFolder(const QString& relative);
    // Writes a small decodable JPEG; returns its full path.
    QString AddPicture(const QString& folder, const QString& name, int width = 32, int height = 24,
                       uint32_t seed = 0);
    // Writes a file holding text, named as the caller says (a damaged picture when named .jpg).
    QString AddTextFile(const QString& folder, const QString& name, const QByteArray& text = "not a picture");
    void WriteSettings(const QByteArray& content);
    QByteArray ReadSettings() const;

    ProgramEnvironment Environment() const;
    // Constructs the window and runs start-up.
    fMain& Start();
    // The window without start-up, for tests that drive Form_Load themselves.
    fMain& Construct();
    fMain& Window() { return *window_; }

    ScriptedMessageBox messages;
    ScriptedInputBox inputs;
    ScriptedFileDialogs fileDialogs;
    ScriptedCompressionDialog compression;
    RecordingShell shell;
    RecordingProgramEnd programEnd;
    FixedVolumes volumes;
    ProgramEnvironment environment;

private:
    QTemporaryDir root_;
    std::unique_ptr<fMain> window_;
};
