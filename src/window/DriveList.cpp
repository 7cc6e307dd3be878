// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/DriveList.h"

#include "platform/RuntimeError.h"

// Offers the volumes in a combo box and passes index changes on as Changed unless quiet_ is set.
// Methods that must stay silent raise quiet_ around their edits.
DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!quiet_) emit Changed();
    });
}

void DriveList::SetDrives(const QStringList& mountPaths) {
    quiet_ = true;
    // Clearing and refilling both move the current index: the first volume ends up selected,
    // without Changed.
    clear();
    addItems(mountPaths);
    quiet_ = false;
}

void DriveList::SetDrive(const QString& volume) {
    // Matching is exact and case-sensitive, so the volume must be spelled as its mount path.
    int index = findText(volume, Qt::MatchExactly);
    if (index < 0) Raise(ErrNo::DeviceUnavailable);
    setCurrentIndex(index);
}

QStringList DriveList::Drives() const {
    QStringList drives;
    for (int i = 0; i < count(); ++i)
        drives << itemText(i);
    return drives;
}

void DriveList::ShowDriveQuietly(const QString& volume) {
    const int index = findText(volume, Qt::MatchExactly);
    if (index < 0) return;
    quiet_ = true;
    setCurrentIndex(index);
    quiet_ = false;
}

void DriveList::showPopup() {
    emit DroppingDown();
    QComboBox::showPopup();
}
