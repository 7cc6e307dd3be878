// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/fMain.h"

#include "movie/mAVIDecs.h"
#include "platform/NativeNames.h"
#include "platform/RunTempFolder.h"
#include "platform/Volumes.h"
#include "window/CheckList.h"
#include "window/DriveList.h"
#include "window/FolderList.h"

#include <QComboBox>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <unistd.h>

namespace {
// The settings live beside the program; an installed program keeps them in each user's own
// configuration folder (and reads them from there), even where it could write beside itself, so
// that users never share them and nothing lands in the system's folders. So does a program whose
// folder is not writable.
QString SettingsFolder(const ProgramEnvironment& env) {
    if (env.installed) return env.userConfigFolder;
    QByteArray folder = NativeName(env.programFolder);
    return ::access(folder.constData(), W_OK) == 0 ? env.programFolder : env.userConfigFolder;
}
} // namespace

bool fMain::HaveTempBitmapFolder(QString& problem) {
    if (tempFolder_ && !tempFolder_->Path().isEmpty()) return true;
    // An unset or empty TEMP would put the bitmap at the root, where it cannot be written. Two
    // windows (or a window and a job of the command line) never share a bitmap: each has a
    // folder of its own, which a name in TEMP itself could not give.
    const QString shared =
        environment_.temp && !environment_.temp->isEmpty() ? *environment_.temp : environment_.systemTemp;
    tempFolder_ = std::make_unique<RunTempFolder>(shared);
    if (tempFolder_->Path().isEmpty()) {
        problem = QStringLiteral("no temporary bitmap can be made in '%1': %2").arg(shared, tempFolder_->Problem());
        return false;
    }
    TempBitmapPath = tempFolder_->Path() + QStringLiteral("/tmp_flickbrook.bmp");
    return true;
}

void fMain::Form_Load() {
    const auto rule = ErrorRule::FlagAndGoOn;
    CaptionBase = QStringLiteral("Flickbrook 3 ");
    setWindowTitle(CaptionBase);
    FormLoading = true;
    lblStatus->setText(QString());
    Guard(rule, [this] { ApplyColours(); });

    // The drive "c:" is the volume that holds the working directory.
    const QStringList volumes = services_.volumes.MountPaths();
    Drvlist->SetDrives(volumes);
    Dirlist->SetVolumes(volumes);
    Dirlist->SetWorkingDirectory(environment_.workingDirectory);
    const QString startDrive = Dirlist->VolumeOfPath(environment_.workingDirectory);
    Guard(rule, [&] { Drvlist->SetDrive(startDrive); });
    Guard(rule, [&] { Dirlist->SetDrive(startDrive); });

    QString noFolder;
    HaveTempBitmapFolder(noFolder);

    for (QPushButton* b : {cmdFileOpen, cmdMarkAll, cmdUnMarkAll, cmdMarkRange, cmdMarkEveryNth}) b->setEnabled(false);
    AVIFileInit();
    for (int i = 1; i <= 10; ++i) cmbEveryNth->addItem(QString::number(i));
    cmbEveryNth->setCurrentIndex(1);
    IniFilePath = SettingsFolder(environment_) + QStringLiteral("/Flickbrook.ini");
    IniFileNumber = 1;
    chkErrorChecking->setChecked(true);
    Guard(rule, [this] { ReadInifile(); });
    PlaceWindow();
    // A folder named on the command line outranks the remembered one, as a later settings line would.
    if (!environment_.startFolder.isEmpty()) ShowSettingsFolder(environment_.startFolder);
    TakeCensus(true);
    lblStatus->setText(QStringLiteral("First choose the folder containing your JPG's"));
    FormLoading = false;
    // Started on a folder (or a picture in it), the user has already chosen: its pictures are
    // loaded as the button loads them. The remembered folder waits for the button, as always.
    if (!environment_.startFolder.isEmpty() && Dirlist->Path() == environment_.startFolder &&
        cmdFileOpen->isEnabled())
        cmdFileOpen_Click();
}
