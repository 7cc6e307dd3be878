// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/FilledDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Copies in pieces of up to 65536 bytes and reports false when a file does not open or a write
// falls short. Descriptors are closed only where open gave one, so a failed open needs no early
// return.
bool CopyFile(const std::string& from, const std::string& to) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = in >= 0 && out >= 0;
    char buffer[65536];
    // A read of 0 marks the end of the file: 150000 bytes go as 65536, 65536 and 18928.
    for (ssize_t n = 0; ok && (n = read(in, buffer, sizeof buffer)) > 0;)
        ok = write(out, buffer, static_cast<size_t>(n)) == n;
    if (in >= 0) close(in);
    if (out >= 0) close(out);
    return ok;
}

} // namespace

void PrintTo(const FullDiskCase& c, std::ostream* os) {
    *os << c.handler;
}

AVI_SAVE_OPTIONS OptionsOf(const FullDiskCase& c) {
    return OptionsFor(vfw::MakeFourCC(c.handler), 7500, c.keyFrameEvery);
}

int32_t FullDiskPosition(int written) {
    // One position is left out after every five frames: frame 4 goes to 4, frame 5 to 6, frame 10
    // to 12.
    return written + written / 5;
}

void FillDisk(MovieSession& s, int32_t result, const std::string& moviePath,
              const std::function<TestBitmap(int)>& frame, const std::function<int32_t(int)>& position,
              const std::string& factsPath, const std::string& keptPath) {
    int written = 0;
    // The increment also runs after the refused write, hence the 1 taken off below: a refusal of
    // frame 7 leaves 8 here and records 7. The cap ends the loop on a disk that never fills.
    for (; result == 0 && written < 100000; ++written) result = s.Write(position(written), frame(written));
    // The releases come before any measuring, so the sizes and the file count describe what
    // remains after them.
    const QStringList releases = s.ReleaseAllReporting();
    const QString movie = QString::fromStdString(moviePath);
    const QString disk = QFileInfo(movie).absolutePath();
    struct statvfs fs {};
    statvfs(disk.toLocal8Bit().constData(), &fs);
    QSettings out(QString::fromStdString(factsPath), QSettings::IniFormat);
    out.setValue("written", written - 1);
    out.setValue("lastResult", result);
    out.setValue("releases", releases);
    // Hidden files are counted too, so a leftover whose name starts with a dot shows up.
    out.setValue("files", QDir(disk).entryList(QDir::Files | QDir::Hidden).size());
    // statvfs counts blocks in units of f_frsize; f_bavail leaves out those reserved for root.
    out.setValue("freeBytes", static_cast<qlonglong>(fs.f_bavail * fs.f_frsize));
    out.setValue("totalBytes", static_cast<qlonglong>(fs.f_blocks * fs.f_frsize));
    out.setValue("movieBytes", static_cast<qlonglong>(QFile(movie).size()));
    out.sync();
    CopyFile(moviePath, keptPath);
}

FilledDisk ReadFilledDisk(const std::string& factsPath) {
    // The keys must match those FillDisk writes: a missing one reads as 0 or an empty list, not as
    // an error.
    QSettings in(QString::fromStdString(factsPath), QSettings::IniFormat);
    FilledDisk facts;
    facts.written = in.value("written").toInt();
    facts.lastResult = in.value("lastResult").toInt();
    facts.releases = in.value("releases").toStringList();
    facts.files = in.value("files").toInt();
    facts.freeBytes = in.value("freeBytes").toLongLong();
    facts.totalBytes = in.value("totalBytes").toLongLong();
    facts.movieBytes = in.value("movieBytes").toLongLong();
    return facts;
}
