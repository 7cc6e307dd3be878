// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <sys/stat.h>

// Which file a path named, and in which state: a picture decoded from it still stands for the path
// while all of these agree. The modification time alone misses a rewrite of the same size that sets
// it back (cp -p, rsync -t, tools that keep a photograph's dates); the change time cannot be set
// back from user space.
struct FileIdentity {
    uint64_t Device = 0;
    uint64_t Inode = 0;
    int64_t Size = -1;
    int64_t ModifiedNs = 0;
    int64_t ChangedNs = 0;
    // False for a file that changed while it was read: such an identity matches nothing.
    bool Valid = false;

    static FileIdentity Of(const struct stat& st);
    friend bool operator==(const FileIdentity& a, const FileIdentity& b) {
        return a.Valid && b.Valid && a.Device == b.Device && a.Inode == b.Inode && a.Size == b.Size &&
               a.ModifiedNs == b.ModifiedNs && a.ChangedNs == b.ChangedNs;
    }
};

// The identity of the file at `path` now (links followed, as opening it does); nothing when it
// cannot be reached.
std::optional<FileIdentity> CurrentIdentity(const QString& path);
