#pragma once

#include <QComboBox>

// Drvlist: the drop-down of the machine's volumes, each shown by its mount path. A change of the
// selection (by the user or by SetDrive) emits Changed; selecting the drive already shown emits nothing.
class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);

    void SetDrives(const QStringList& mountPaths);
    QString Drive() const { return currentText(); }
    // Raises error 68 (device unavailable) for a volume that is not in the list.
    void SetDrive(const QString& volume);
    // Shows a volume again without emitting Changed (after a drive that could not be read).
    void ShowDriveQuietly(const QString& volume);

signals:
    void Changed();

private:
    bool quiet_ = false;
};
