// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ShellFolders.h"

#include <QByteArray>
#include <QStandardPaths>
#include <cstring>

// Defined only here, so users of the header hold a bare pointer. The path is UTF-8, and QByteArray
// keeps a NUL after its last byte, which SHGetPathFromIDListA copies along.
struct ItemIdListData {
    QByteArray path;
};

namespace {
// The top bit is set, so the cast makes both codes negative: this one is -2147467259.
constexpr int32_t ShellFailure = static_cast<int32_t>(0x80004005u);
constexpr int32_t ShellInvalidArgument = static_cast<int32_t>(0x80070057u);

// `location` is written only when the result is true; the caller passes it uninitialised.
bool LocationOf(int csidl, QStandardPaths::StandardLocation& location) {
    switch (csidl) {
    case CSIDL_PERSONAL:
        location = QStandardPaths::DocumentsLocation;
        return true;
    case CSIDL_MYMUSIC:
        location = QStandardPaths::MusicLocation;
        return true;
    case CSIDL_MYVIDEO:
        location = QStandardPaths::MoviesLocation;
        return true;
    case CSIDL_DESKTOPDIRECTORY:
        location = QStandardPaths::DesktopLocation;
        return true;
    case CSIDL_MYPICTURES:
        location = QStandardPaths::PicturesLocation;
        return true;
    case CSIDL_PROFILE:
        location = QStandardPaths::HomeLocation;
        return true;
    default:
        return false;
    }
}
} // namespace

// `*out` is nulled before the lookup, so after a later failure the caller holds a null list, which
// the other two functions accept.
int32_t SHGetSpecialFolderLocation(HWND, int csidl, ItemIdList* out) {
    if (!out) return ShellInvalidArgument;
    *out = nullptr;
    QStandardPaths::StandardLocation location;
    if (!LocationOf(csidl, location)) return ShellInvalidArgument;
    // writableLocation only names the folder; unlike some other lookups it creates nothing.
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty()) return ShellFailure;
    *out = new ItemIdListData{path.toUtf8()};
    return 0;
}

int32_t SHGetPathFromIDListA(ItemIdList pidl, char* buf) {
    // The + 1 counts the NUL: a path of 1023 bytes fits, one of 1024 returns 0 with `buf`
    // untouched.
    if (!pidl || !buf || pidl->path.size() + 1 > ShellPathBufferSize) return 0;
    std::memcpy(buf, pidl->path.constData(), static_cast<size_t>(pidl->path.size()) + 1);
    return 1;
}

void CoTaskMemFree(ItemIdList pidl) {
    delete pidl;
}
