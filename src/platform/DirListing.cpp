// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DirListing.h"

#include "platform/NativeNames.h"
#include "platform/NaturalOrder.h"
#include "platform/RuntimeError.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The one enumeration of the program: names gathered and ordered when it starts, handed out one by one.
struct Enumeration {
    std::vector<QString> Names;
    // Index of the name to hand out next; once it equals Names.size() the enumeration is
    // exhausted.
    size_t Next = 0;
};

// All callers share this one object, so a loop over Dir() loses its place when its body calls
// something that starts another enumeration.
Enumeration& Current() {
    static Enumeration enumeration;
    return enumeration;
}

struct DirCloser {
    // unique_ptr skips the deleter for null, so a failed opendir never reaches closedir.
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirUPtr = std::unique_ptr<DIR, DirCloser>;

enum class EntryKind { Other, File, Folder };

EntryKind KindOf(mode_t mode) {
    if (S_ISREG(mode)) return EntryKind::File;
    if (S_ISDIR(mode)) return EntryKind::Folder;
    return EntryKind::Other;
}

// The entry type from readdir when the file system reports it; links and unknown types are looked
// up, following the link, so a link counts as what it points at and a broken one as nothing.
EntryKind KindOf(DIR* dir, const dirent* entry) {
    switch (entry->d_type) {
    case DT_REG:
        return EntryKind::File;
    case DT_DIR:
        return EntryKind::Folder;
    case DT_LNK:
    case DT_UNKNOWN: {
        struct stat st {};
        // Looked up relative to the open folder, so no full path has to be built. The flags value
        // 0 makes fstatat follow links.
        if (fstatat(dirfd(dir), entry->d_name, &st, 0) != 0) return EntryKind::Other;
        return KindOf(st.st_mode);
    }
    default:
        return EntryKind::Other;
    }
}

bool Wanted(EntryKind kind, int attributes) {
    // The directory bit adds folders to the files and does not replace them: 0 accepts files, 16
    // accepts files and folders.
    return kind == EntryKind::File || (kind == EntryKind::Folder && (attributes & DirAttr::Directory));
}

bool IsHidden(const QString& name) {
    return name.startsWith(u'.');
}

std::vector<QString> ListFolder(const QString& folder, int attributes) {
    DirUPtr dir(opendir(NativeName(folder).constData()));
    if (!dir) Raise(ErrorNumberFromErrno(errno));
    std::vector<QString> names;
    // readdir returns null both at the end and on an error; errno alone tells them apart, so it
    // has to be zero before each call.
    errno = 0;
    while (const dirent* entry = readdir(dir.get())) {
        // The dot test comes first: it drops "." and ".." along with hidden names and spares them
        // the lookup in KindOf.
        if (entry->d_name[0] != '.' && Wanted(KindOf(dir.get(), entry), attributes))
            names.push_back(NameFromNative(entry->d_name));
        // KindOf may have left an errno behind, for example from a broken link, which would
        // otherwise pass for a read error at the end of the folder.
        errno = 0;
    }
    if (errno != 0) Raise(ErrorNumberFromErrno(errno));
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return NaturalCompare(a, b) < 0; });
    return names;
}

QString NameOf(const QString& path) {
    // "a/b.avi" gives "b.avi", a path without a slash is returned whole, and "a/" gives an empty
    // name.
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

// The name of the one entry `path` names, when it passes the attribute filter; otherwise empty.
QString MatchOne(const QString& path, int attributes) {
    const QString name = NameOf(path);
    if (name.isEmpty() || IsHidden(name)) return {};
    struct stat st {};
    if (stat(NativeName(path).constData(), &st) != 0) return {};
    return Wanted(KindOf(st.st_mode), attributes) ? name : QString();
}

} // namespace

QString Dir(const QString& pattern, int attributes) {
    Enumeration& current = Current();
    // Emptied before the new listing, so if ListFolder raises an error no names of the earlier
    // enumeration remain.
    current = {};
    if (pattern.endsWith(u'/')) {
        current.Names = ListFolder(pattern, attributes);
    } else {
        QString name = MatchOne(pattern, attributes);
        if (!name.isEmpty()) current.Names.push_back(std::move(name));
    }
    // Hands out the first name at once, so the caller's next Dir() gives the second.
    return Dir();
}

QString Dir() {
    Enumeration& current = Current();
    // Next stays put at the end, so further calls keep returning the empty string.
    if (current.Next >= current.Names.size()) return {};
    return current.Names[current.Next++];
}

std::vector<QString> DirRemaining() {
    const Enumeration& current = Current();
    // With five names and two handed out, the copy starts at index 2 and holds three.
    const auto next = current.Names.begin() + static_cast<std::ptrdiff_t>(std::min(current.Next, current.Names.size()));
    return {next, current.Names.end()};
}

bool OrdinaryFileExists(const QString& path) {
    if (path.endsWith(u'/')) {
        // Dir would list the folder's contents for such a path, so the answer is given here; the
        // enumeration is still dropped, as on the other way out.
        Current() = {};
        return false;
    }
    return !Dir(path, DirAttr::Normal).isEmpty();
}

bool FileOrFolderExists(const QString& path) {
    // "folder/" names the folder itself here, not its contents: an empty folder exists as well.
    if (path.endsWith(u'/')) {
        Current() = {};
        struct stat st {};
        return stat(NativeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    return !Dir(path, DirAttr::Directory).isEmpty();
}

// Unlike OrdinaryFileExists this accepts hidden names and leaves the enumeration untouched.
bool FileLengthReadable(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && stat(NativeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<QString> SubfolderNames(const QString& folder) {
    std::vector<QString> names;
    DirUPtr dir(opendir(NativeName(folder).constData()));
    if (!dir) return names;
    // A read error ends this loop just like the end of the folder, and the names gathered so far
    // are returned.
    while (const dirent* entry = readdir(dir.get()))
        if (entry->d_name[0] != '.' && KindOf(dir.get(), entry) == EntryKind::Folder)
            names.push_back(NameFromNative(entry->d_name));
    return names;
}

bool NameTaken(const QString& path) {
    struct stat st {};
    // lstat looks at the link itself, so a link with no target still counts as taken.
    return !path.isEmpty() && lstat(NativeName(path).constData(), &st) == 0;
}

void Kill(const QString& path) {
    if (path.isEmpty()) Raise(ErrNo::BadFileName);
    // unlink removes a link and not the file it points at.
    if (unlink(NativeName(path).constData()) != 0) Raise(ErrorNumberFromErrno(errno));
}
