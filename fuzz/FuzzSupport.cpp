// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <unistd.h>

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // Later calls stop here. QApplication keeps referring to argc and argv, hence the statics, and
    // reads the platform when constructed, so the variable is set first.
    if (QCoreApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
}

QString WriteScratchFile(const uint8_t* data, size_t size, const char* suffix) {
    // The process id keeps fuzzers running side by side apart.
    const QString path = QDir::tempPath() + QStringLiteral("/flickbrook-fuzz-%1%2").arg(getpid()).arg(suffix);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(Bytes(data, size));
    return path;
}
