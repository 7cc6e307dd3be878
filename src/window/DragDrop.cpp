// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/fMain.h"

#include "window/DriveList.h"
#include "window/FolderChoice.h"
#include "window/FolderList.h"

bool fMain::TakesDrops() const {
    return !ended_ && !FormLoading && !Busy && !MovieRunning && LoadingGeneration == 0;
}

void fMain::Form_DragDrop(const QString& path) {
    if (!TakesDrops()) return;
    // What stands for no folder was refused when the drag entered; it can only have changed since.
    const QString folder = FolderNamedBy(path).folder;
    if (folder.isEmpty()) return;
    // The folder may lie on another drive than the one shown: the drive list follows it.
    if (Dirlist->Open(folder)) Drvlist->ShowDriveQuietly(Dirlist->VolumeOfPath(Dirlist->Path()));
}
