#include "window/WindowServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

ProgramEnvironment ProgramEnvironment::FromProcess() {
    ProgramEnvironment env;
    env.programFolder = QCoreApplication::applicationDirPath();
    if (qEnvironmentVariableIsSet("TEMP")) env.temp = qEnvironmentVariable("TEMP");
    QString tmpdir = qEnvironmentVariable("TMPDIR");
    env.systemTemp = tmpdir.isEmpty() ? QStringLiteral("/tmp") : tmpdir;
    env.userConfigFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/flickbrook");
    env.workingDirectory = QDir::currentPath();
    return env;
}
