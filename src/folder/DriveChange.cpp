// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/fMain.h"

#include "platform/Volumes.h"
#include "window/DriveList.h"
#include "window/FolderList.h"

#include <QLabel>

void fMain::Drvlist_Change() {
    // A drive that cannot be read keeps the folder shown before, and says why.
    const QString drive = Drvlist->Drive();
    try {
        Dirlist->SetDrive(drive);
    } catch (const RuntimeError& e) {
        ShowDriveOfFolder();
        lblStatus->setText(QStringLiteral("The drive %1 cannot be read: %2").arg(drive, e.Description()));
    }
}

// Media mounted or removed since start-up: the list is read again each time it opens.
void fMain::Drvlist_DropDown() {
    const QStringList volumes = services_.volumes.MountPaths();
    if (volumes.isEmpty() || volumes == Drvlist->Drives()) return;
    Drvlist->SetDrives(volumes);
    Dirlist->SetVolumes(volumes);
    ShowDriveOfFolder();
}

// Opening a mount point in the folder list moves onto another volume: the drive list says so,
// quietly, since the folder change takes the one census.
void fMain::ShowDriveOfFolder() {
    Drvlist->ShowDriveQuietly(Dirlist->VolumeOfPath(Dirlist->Path()));
}
