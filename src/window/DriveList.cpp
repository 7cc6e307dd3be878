#include "window/DriveList.h"

#include "platform/RuntimeError.h"

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!quiet_) emit Changed();
    });
}

void DriveList::SetDrives(const QStringList& mountPaths) {
    quiet_ = true;
    clear();
    addItems(mountPaths);
    quiet_ = false;
}

void DriveList::SetDrive(const QString& volume) {
    int index = findText(volume, Qt::MatchExactly);
    if (index < 0) Raise(ErrNo::DeviceUnavailable);
    setCurrentIndex(index);
}

void DriveList::ShowDriveQuietly(const QString& volume) {
    quiet_ = true;
    setCurrentIndex(findText(volume, Qt::MatchExactly));
    quiet_ = false;
}
