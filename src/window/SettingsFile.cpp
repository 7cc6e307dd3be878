#include "window/fMain.h"

#include "platform/DirListing.h"
#include "platform/NumberReading.h"
#include "window/DriveList.h"
#include "window/FolderList.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSaveFile>
#include <QStringDecoder>
#include <cerrno>
#include <unistd.h>

namespace {
// Far more than three lines of settings ever need; a bigger file is read only this far.
constexpr qint64 MaxSettingsBytes = 1 << 20;

QStringList SettingsLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.read(MaxSettingsBytes);
    QString text = QString::fromUtf8(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace('\r', '\n');
    QStringList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool EndsWithDoubledSeparator(const QString& s) { return s.endsWith(QStringLiteral("//")); }
} // namespace

void fMain::ReadInifile() {
    const auto rule = ErrorRule::FlagAndGoOn;
    if (!OrdinaryFileExists(IniFilePath)) return;
    // A settings file that exists but cannot be read counts as absent.
    for (const QString& line : SettingsLines(IniFilePath)) {
        IniLine = line;
        if (EndsWithDoubledSeparator(IniLine)) IniLine.chop(1);

        const QString folder = IniLine.trimmed();
        if (!folder.isEmpty() && FileOrFolderExists(folder)) {
            const QString absolute = QFileInfo(folder).absoluteFilePath();
            Guard(rule, [&] { Drvlist->SetDrive(Dirlist->VolumeOfPath(absolute)); });
            Guard(rule, [&] { Dirlist->SetPath(folder); });
        }
        if (IniLine.toLower() == QStringLiteral("dontuseerrorchecking")) chkErrorChecking->setChecked(false);
        if (IniLine.left(3).toLower() == QStringLiteral("fps") && IsNumeric(IniLine.mid(3)))
            txtFPS->setText(IniLine.mid(3));
    }
}

void fMain::SaveInifile() {
    if (!CurrentFolder.endsWith('/')) CurrentFolder += '/';
    if (EndsWithDoubledSeparator(CurrentFolder)) CurrentFolder.chop(1);

    const QString fps = txtFPS->text();
    const QString content = CurrentFolder + QStringLiteral("\r\n") +
                            (chkErrorChecking->isChecked() ? QStringLiteral("UseErrorChecking")
                                                           : QStringLiteral("DontUseErrorChecking")) +
                            QStringLiteral("\r\nFPS") + (IsNumeric(fps) ? fps.trimmed() : QStringLiteral("10")) +
                            QStringLiteral("\r\n");

    // A read-only settings file is the user's wish to keep it as it is (whoever runs the program).
    QFileInfo existing(IniFilePath);
    if (existing.isFile() && !(existing.permissions() & QFileDevice::WriteOwner)) Raise(ErrNo::PermissionDenied);
    QDir().mkpath(existing.absolutePath());
    // Written beside the old file and renamed over it, so a failed write never leaves half a file.
    QSaveFile file(IniFilePath);
    if (!file.open(QIODevice::WriteOnly)) Raise(ErrNo::PathFileAccess, file.errorString());
    const QByteArray bytes = content.toUtf8();
    if (file.write(bytes) != bytes.size()) Raise(ErrNo::PathFileAccess, file.errorString());
    if (!file.commit()) Raise(ErrNo::PathFileAccess, file.errorString());
}
