// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The mounted volumes a user picks pictures from: the drives of the drive list.
class IVolumes {
public:
    virtual ~IVolumes() = default;
    // Mount paths, each ending in "/" (the root is "/").
    virtual QStringList MountPaths() = 0;
};

// The root, the home volume and removable media, read from the system's mount table.
class SystemVolumes : public IVolumes {
public:
    QStringList MountPaths() override;
};

// The volumes of a mount table in the /proc/self/mounts format: "/" first, then the volume holding
// `homePath` when it is mounted separately, then the mounts under /media, /mnt and /run/media in
// natural order. Pseudo file systems are left out.
QStringList MountPathsFromTable(const QByteArray& table, const QString& homePath);

// The volume of `volumes` that holds `path` (the longest matching mount path), or "/" .
QString VolumeOf(const QStringList& volumes, const QString& path);
