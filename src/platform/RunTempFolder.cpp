// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RunTempFolder.h"

#include "platform/NativeNames.h"
#include "platform/RunLock.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr char Prefix[] = "flickbrook-run-";
} // namespace

RunTempFolder::RunTempFolder(const QString& shared) {
    const std::string folder = NativeName(shared).toStdString();
    RemoveLeftovers(folder, Prefix);
    int error = 0;
    // Each attempt lost to a cleaner of a run starting at the same moment gets another name.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = folder + '/' + Prefix + "XXXXXX";
        if (mkdtemp(name.data()) == nullptr) {
            error = errno;
            break;
        }
        const int fd = open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            error = errno;
            // Gone already: another run's cleaner took it for a leftover before it was opened.
            if (error == ENOENT) continue;
            rmdir(name.c_str());
            break;
        }
        // Removed by a cleaner that came between the calls: another name.
        if (!HoldWhileRunning(fd)) {
            close(fd);
            continue;
        }
        fd_ = fd;
        path_ = std::move(name);
        return;
    }
    problem_ = QString::fromLocal8Bit(std::strerror(error != 0 ? error : EEXIST));
}

RunTempFolder::~RunTempFolder() {
    Remove();
}

QString RunTempFolder::Path() const {
    return NameFromNative(path_.c_str());
}

QString RunTempFolder::Problem() const {
    return problem_;
}

void RunTempFolder::Remove() {
    const int fd = fd_.exchange(-1);
    if (fd < 0) return;
    // Only what this run put there: files (a folder would not go, nor would this one then).
    RemoveFolderOfFiles(AT_FDCWD, path_, fd);
    close(fd);
}

QString SharedTempFolder(const std::optional<QString>& temp) {
    if (temp && !temp->isEmpty()) return *temp;
    const QString tmpdir = PathFromEnvironment("TMPDIR").value_or(QString());
    return tmpdir.isEmpty() ? QStringLiteral("/tmp") : tmpdir;
}
