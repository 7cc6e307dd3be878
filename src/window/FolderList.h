// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>
#include <QMap>
#include <QStringList>

// Dirlist: the folder tree of one volume, shown as the chain of folders from the volume's root
// down to the current folder, then the current folder's subfolders. Opening an entry (double
// click or Enter) makes it the current folder. Every real change of the path emits Changed,
// synchronously; setting the path it already has emits nothing.
//
// A volume root's path ends in "/" ("/", "/media/usb/"); other folders' paths do not.
class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    void SetVolumes(const QStringList& mountPaths);
    QString Path() const { return path_; }
    // Raises error 76 when the folder does not exist, 75 when it cannot be listed.
    void SetPath(const QString& folder);
    // A bare drive: goes to the last folder shown on that volume (its root at first, the
    // working directory for the volume that holds it), or to the nearest folder above it that can
    // still be shown. Raises as SetPath only when the volume's root itself cannot be shown.
    void SetDrive(const QString& volume);
    void SetWorkingDirectory(const QString& folder);
    // Goes to a folder as the user does by opening an entry: a folder that cannot be shown is
    // reported by OpenFailed. True when the folder is shown.
    bool Open(const QString& folder);
    QString VolumeOfPath(const QString& folder) const;
    QString CurrentFolderOfDrive(const QString& volume) const;

signals:
    void Changed();
    // The user opened an entry that could not be shown; the path is unchanged.
    void OpenFailed(const QString& folder, const QString& reason);

private:
    QString Normalised(const QString& folder) const;
    void Rebuild();
    void OpenEntry(QListWidgetItem* item);

    QStringList volumes_;
    QMap<QString, QString> currentFolderOfVolume_;
    QString path_;
};
