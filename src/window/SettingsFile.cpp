// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/fMain.h"

#include "platform/AtomicFile.h"
#include "platform/DirListing.h"
#include "platform/NumberReading.h"
#include "video/AviFile.h"
#include "window/DriveList.h"
#include "window/FolderList.h"
#include "window/ListSettingsLines.h"
#include "window/SettingsLines.h"
#include "window/VideoSettingsLines.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <cerrno>
#include <unistd.h>

void fMain::ReadInifile() {
    // The compression dialog starts from the last movie's choice, as the settings keep it.
    vfw::SetPreselectedChoice(DefaultVideoChoice());
    if (!OrdinaryFileExists(IniFilePath)) return;
    // A settings file that exists but cannot be read counts as absent.
    QFile file(IniFilePath);
    if (!file.open(QIODevice::ReadOnly)) return;
    SettingsLineReader lines(file);
    CompressionChoice video = DefaultVideoChoice();
    while (const std::optional<QString> line = lines.Next()) {
        IniLine = WithoutDoubledSeparator(*line);

        const QString folder = FolderOfLine(IniLine);
        if (!folder.isEmpty() && FileOrFolderExists(folder)) ShowSettingsFolder(folder);
        if (TurnsErrorCheckingOff(IniLine)) chkErrorChecking->setChecked(false);
        if (auto fps = FrameRateOfLine(IniLine)) txtFPS->setText(*fps);
        ReadVideoSettingsLine(IniLine, video);
        if (auto place = WindowPlaceOfLine(IniLine)) savedPlace_ = place;
        if (bool byTime = chkCaptureOrder->isChecked(); ReadListSettingsLine(IniLine, byTime))
            chkCaptureOrder->setChecked(byTime);
    }
    vfw::SetPreselectedChoice(video);
}

void fMain::ShowSettingsFolder(const QString& folder) {
    const auto rule = ErrorRule::FlagAndGoOn;
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    Guard(rule, [&] { Drvlist->SetDrive(Dirlist->VolumeOfPath(absolute)); });
    Guard(rule, [&] { Dirlist->SetPath(folder); });
}

void fMain::SaveInifile() {
    if (!CurrentFolder.endsWith('/')) CurrentFolder += '/';
    CurrentFolder = WithoutDoubledSeparator(CurrentFolder);

    const QString fps = txtFPS->text();
    const QString content = FolderLineOf(CurrentFolder) + QStringLiteral("\r\n") +
                            (chkErrorChecking->isChecked() ? QStringLiteral("UseErrorChecking")
                                                           : QStringLiteral("DontUseErrorChecking")) +
                            QStringLiteral("\r\nFPS") +
                            (IsNumeric(fps) ? fps.trimmed() : QStringLiteral("10")) + QStringLiteral("\r\n") +
                            ListSettingsLinesOf(chkCaptureOrder->isChecked()) +
                            VideoSettingsLinesOf(vfw::PreselectedChoice()) + WindowPlaceLine();

    // A read-only settings file is the user's wish to keep it as it is (whoever runs the program).
    QFileInfo existing(IniFilePath);
    if (existing.isFile() && !(existing.permissions() & QFileDevice::WriteOwner)) Raise(ErrNo::PermissionDenied);
    QDir().mkpath(existing.absolutePath());
    // Never half a file: the old settings stay until the new ones are wholly written.
    WriteFileAtomically(IniFilePath, content.toUtf8());
}
