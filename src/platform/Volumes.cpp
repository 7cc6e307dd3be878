// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Volumes.h"

#include "platform/NativeNames.h"
#include "platform/NaturalOrder.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>

namespace {

// File systems that hold no user files: kernel interfaces and memory-backed scratch space.
bool IsPseudoFileSystem(const QByteArray& type) {
    // Built once, on the first call, and matched by exact type name. A root on "overlay" is
    // skipped like the others, but MountPathsFromTable puts "/" in by itself.
    static const QSet<QByteArray> pseudo = {
        "proc",    "sysfs",      "devtmpfs", "devpts",  "tmpfs",       "ramfs",    "cgroup",
        "cgroup2", "securityfs", "pstore",   "debugfs", "tracefs",     "configfs", "fusectl",
        "mqueue",  "hugetlbfs",  "autofs",   "bpf",     "binfmt_misc", "efivarfs", "rpc_pipefs",
        "nsfs",    "selinuxfs",  "squashfs", "overlay", "nfsd",
    };
    return pseudo.contains(type);
}

// The mount table writes blanks, tabs, newlines and backslashes in paths as \ooo octal escapes.
QByteArray Unescape(const QByteArray& field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const auto isOctal = [&](qsizetype at) {
            return at < field.size() && field[at] >= '0' && field[at] <= '7';
        };
        // Only a backslash with three octal digits after it is decoded; others are copied as they
        // are. "\040" gives 4 << 3 = 32, a blank. isOctal checks the bounds, so a backslash near
        // the end reads nothing past it.
        if (field[i] == '\\' && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3)) {
            out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

QString WithSlash(const QString& path) {
    return path.endsWith(u'/') ? path : path + u'/';
}

// `path` is `folder` or inside it, compared by whole path components.
bool IsWithin(const QString& path, const QString& folder) {
    // The slash on both sides makes the match end at a component: "/mnt/usb/" starts with "/mnt/",
    // "/mnt2/" does not. A folder is within itself.
    return WithSlash(path).startsWith(WithSlash(folder));
}

bool IsRemovableMediaPath(const QString& path) {
    return IsWithin(path, "/media") || IsWithin(path, "/mnt") || IsWithin(path, "/run/media");
}

} // namespace

QStringList MountPathsFromTable(const QByteArray& table, const QString& homePath) {
    QStringList mounts;
    for (const QByteArray& line : table.split('\n')) {
        // Split before unescaping, or a blank inside a path would pass for a separator. The empty
        // piece after the last newline has too few fields and is dropped below.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3 || IsPseudoFileSystem(fields[2])) continue;
        const QString path = QDir::cleanPath(NameFromNative(Unescape(fields[1])));
        // A path mounted over more than once is listed once.
        if (path.startsWith(u'/') && !mounts.contains(path)) mounts << path;
    }

    QStringList volumes{"/"};
    QString home;
    // The longest mount wins, as it is the innermost: with "/home" and "/home/user" both mounted,
    // a home in the latter gets the latter. "/" is left out because it already heads the list.
    for (const QString& mount : mounts)
        if (mount != "/" && IsWithin(homePath, mount) && mount.size() > home.size()) home = mount;
    if (!home.isEmpty()) volumes << WithSlash(home);

    QStringList removable;
    // Mounts that neither hold the home folder nor lie under the removable paths are dropped here.
    // The home volume is skipped, since it is already listed.
    for (const QString& mount : mounts)
        if (IsRemovableMediaPath(mount) && mount != home) removable << WithSlash(mount);
    std::sort(removable.begin(), removable.end(),
              [](const QString& a, const QString& b) { return NaturalCompare(a, b) < 0; });
    return volumes + removable;
}

QStringList SystemVolumes::MountPaths() {
    QFile table("/proc/self/mounts");
    // The kernel reports the size of this file as 0, so it is read until its end.
    if (!table.open(QIODevice::ReadOnly)) return {"/"};
    return MountPathsFromTable(table.readAll(), QDir::homePath());
}

// The path is cleaned first, so that ".." cannot match a volume the path leaves again. A relative
// path matches no absolute volume and gets "/". The volume comes back spelled as it is in the
// list.
QString VolumeOf(const QStringList& volumes, const QString& path) {
    const QString cleaned = QDir::cleanPath(path);
    QString best = "/";
    for (const QString& volume : volumes)
        if (IsWithin(cleaned, volume) && WithSlash(volume).size() > best.size()) best = volume;
    return best;
}
