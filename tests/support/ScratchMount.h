// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QString>
#include <sys/mount.h>
#include <unistd.h>

// A small tmpfs mounted over a folder for the life of the object (a full disk, a read-only
// volume). Only root may mount; Mounted() says whether it worked.
class ScratchMount {
public:
    ScratchMount(const QString& folder, const QString& options) : folder_(folder) {
        QDir().mkpath(folder);
        if (geteuid() != 0) return;
        const QByteArray where = QFile::encodeName(folder), opts = options.toUtf8();
        mounted_ = ::mount("tmpfs", where.constData(), "tmpfs", 0, opts.constData()) == 0;
    }
    ~ScratchMount() {
        if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    bool Mounted() const { return mounted_; }
    // Makes a mounted scratch volume read-only from now on.
    bool MakeReadOnly() {
        const QByteArray where = QFile::encodeName(folder_);
        return mounted_ && ::mount("tmpfs", where.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QString folder_;
    bool mounted_ = false;
};
