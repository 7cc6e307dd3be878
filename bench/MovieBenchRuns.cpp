// SPDX-License-Identifier: GPL-3.0-or-later
#include "MovieBenchRuns.h"

#include "MovieFrames.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <unistd.h>

// Reads the movie benchmarks' run settings from the environment and readies the disk and the
// runtime folder for their children.
int MovieBenchRuns() {
    bool ok = false;
    const int runs = qEnvironmentVariableIntValue("FB_BENCH_RUNS", &ok);
    return ok && runs > 0 ? runs : 3;
}

bool MovieBenchWanted(const MoviePeer& peer) {
    const QString only = qEnvironmentVariable("FB_BENCH_CODECS");
    // Trimming lets a space-padded handler match its short name; the variable's own entries are
    // compared as written.
    return only.isEmpty() || only.split(',').contains(QString::fromLatin1(peer.handler).trimmed());
}

void SettleDisk() {
    ::sync();
}

void EnsureRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const QString runtime = MovieBenchCache() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    // The XDG specification wants this folder open to its owner alone.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Children started later inherit it.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
}
