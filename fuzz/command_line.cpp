// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's reading of arbitrary arguments: one answer for every command line, never a
// crash, and a movie asked for only with choices the movie can be made with.
#include "FuzzSupport.h"
#include "batch/BatchExitStatus.h"
#include "commandline/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>

namespace {
// A working folder with a picture folder, a movie, a file and a link, as the options name them.
const QString& WorkingFolder() {
    static QTemporaryDir work;
    static const bool made = [] {
        QDir(work.path()).mkpath(QStringLiteral("shots"));
        for (const char* name : {"shots/IMG_0001.jpg", "old.avi", "notes.txt"}) {
            QFile file(work.path() + '/' + QLatin1String(name));
            file.open(QIODevice::WriteOnly);
        }
        QFile::link(work.path() + QStringLiteral("/shots/IMG_0001.jpg"), work.path() + QStringLiteral("/linked.avi"));
        return true;
    }();
    (void)made;
    static const QString path = work.path();
    return path;
}

void Require(bool holds) {
    if (!holds) std::abort();
}

// What a movie needs of its choices, whatever the command line said.
void CheckMovieChoices(const BatchChoices& c) {
    Require(c.framesPerSecond >= 1 && c.framesPerSecond <= 30);
    Require(c.everyNth >= 1 && c.everyNth <= 100);
    Require(c.compression.quality >= 0 && c.compression.quality <= 10000);
    Require(!c.range || (c.range->first >= 1 && c.range->first <= c.range->last));
    Require(QFileInfo(c.folder).isAbsolute() && QFileInfo(c.folder).isDir());
    Require(QFileInfo(c.outputPath).isAbsolute() && !QFileInfo(c.outputPath).isDir());
    Require(!c.outputPath.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnsureApplication();
    // One argument a line, as a shell would pass them; an argument cannot hold a NUL byte, which
    // ends it as a line does.
    QStringList arguments{QStringLiteral("flickbrook")};
    for (const QByteArray& line : Bytes(data, size).replace('\0', '\n').split('\n'))
        arguments << QString::fromLocal8Bit(line);
    const StartRequest request = ReadCommandLine(arguments, WorkingFolder());
    switch (request.action) {
    case StartAction::MakeMovie:
        Require(request.movieAsked && request.errors.isEmpty());
        CheckMovieChoices(request.movie);
        break;
    case StartAction::Refuse:
        // One line that says what is wrong, and a status a script can tell apart.
        Require(request.errors.endsWith('\n') && request.errors.count('\n') == 1);
        Require(request.exitStatus == BatchExit::BadArguments);
        break;
    case StartAction::PrintHelp:
    case StartAction::PrintVersion:
        Require(!request.output.isEmpty());
        break;
    case StartAction::ShowWindow:
        Require(!request.movieAsked);
        Require(request.startFolder.isEmpty() || QFileInfo(request.startFolder).isDir());
        break;
    }
    return 0;
}
