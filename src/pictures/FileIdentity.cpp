// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/FileIdentity.h"

#include "platform/NativeNames.h"

#include <QFile>

namespace {
// One integer keeps the sub-second part, so two writes within a second can still be told apart: 2
// s and 5 ns give 2,000,000,005.
int64_t Nanoseconds(const timespec& time) {
    return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}
} // namespace

FileIdentity FileIdentity::Of(const struct stat& st) {
    FileIdentity id;
    id.Device = static_cast<uint64_t>(st.st_dev);
    id.Inode = static_cast<uint64_t>(st.st_ino);
    id.Size = static_cast<int64_t>(st.st_size);
    id.ModifiedNs = Nanoseconds(st.st_mtim);
    id.ChangedNs = Nanoseconds(st.st_ctim);
    id.Valid = true;
    return id;
}

std::optional<FileIdentity> CurrentIdentity(const QString& path) {
    struct stat st {};
    // Compared with a FileIdentity, the nullopt counts as different, whatever made stat fail.
    if (path.isEmpty() || stat(NativeName(path).constData(), &st) != 0) return std::nullopt;
    return FileIdentity::Of(st);
}
