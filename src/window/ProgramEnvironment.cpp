// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/WindowServices.h"

#include "platform/NativeNames.h"
#include "platform/RunTempFolder.h"
#include "window/ProgramInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// Collects the folders the running program works with into one value, and tells an installed
// program by a desktop entry found relative to its own folder; the QCoreApplication object must
// exist before FromProcess is called.
ProgramEnvironment ProgramEnvironment::FromProcess() {
    ProgramEnvironment env;
    env.programFolder = QCoreApplication::applicationDirPath();
    env.installed = IsInstalledProgramFolder(env.programFolder);
    env.temp = PathFromEnvironment("TEMP");
    env.systemTemp = SharedTempFolder(std::nullopt);
    // The generic location carries no application name, so the program's own subfolder is appended
    // here.
    env.userConfigFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/flickbrook");
    env.workingDirectory = CurrentFolder();
    return env;
}

bool ProgramEnvironment::IsInstalledProgramFolder(const QString& programFolder) {
    // isFile is false for a missing path and for a directory, so only a real entry, or a link to
    // one, counts.
    return QFileInfo(programFolder + '/' + QLatin1String(DataFolderFromProgram) +
                     QStringLiteral("/applications/") + QLatin1String(DesktopId) + QStringLiteral(".desktop"))
        .isFile();
}
