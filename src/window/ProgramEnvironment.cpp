// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/WindowServices.h"

#include "platform/PrivateTempFolder.h"
#include "window/ProgramInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

ProgramEnvironment ProgramEnvironment::FromProcess() {
    ProgramEnvironment env;
    env.programFolder = QCoreApplication::applicationDirPath();
    env.installed = IsInstalledProgramFolder(env.programFolder);
    if (qEnvironmentVariableIsSet("TEMP")) env.temp = qEnvironmentVariable("TEMP");
    // Making the user's own folder is for a bitmap that has nowhere else to go: with TEMP set it
    // would only be left behind, empty.
    if (env.temp.value_or(QString()).isEmpty()) env.systemTemp = SystemTempFolder();
    env.userConfigFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/flickbrook");
    env.workingDirectory = QDir::currentPath();
    return env;
}

bool ProgramEnvironment::IsInstalledProgramFolder(const QString& programFolder) {
    return QFileInfo(programFolder + '/' + QLatin1String(DataFolderFromProgram) +
                     QStringLiteral("/applications/") + QLatin1String(DesktopId) + QStringLiteral(".desktop"))
        .isFile();
}
