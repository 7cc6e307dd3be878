// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

// Drvlist: the drop-down of the machine's volumes, each shown by its mount path. A change of the
// selection (by the user or by SetDrive) emits Changed; selecting the drive already shown emits nothing.
class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);

    void SetDrives(const QStringList& mountPaths);
    QStringList Drives() const;
    QString Drive() const { return currentText(); }
    // Raises error 68 (device unavailable) for a volume that is not in the list.
    void SetDrive(const QString& volume);
    // Shows a volume without emitting Changed (after a drive that could not be read, or when the
    // folder list moved onto another volume); a volume not in the list changes nothing.
    void ShowDriveQuietly(const QString& volume);
    void showPopup() override;

signals:
    void Changed();
    // The list is about to open; its entries may still be changed.
    void DroppingDown();

private:
    bool quiet_ = false;
};
