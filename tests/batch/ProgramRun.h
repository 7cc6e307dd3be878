// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

// The program itself run as a child process, as a shell or a scheduled job would run it: in
// `workingFolder`, with no display of any kind in its environment.
struct ProgramRun {
    int exitCode = -1;
    bool crashed = false;
    QByteArray standardError;
    QByteArray standardOutput;
};

// `whileRunning` is called every few milliseconds with the running process until it ends;
// `environment` (NAME=value) is added to what the program gets; `prepare` is called with the process
// before it starts (a child process modifier).
ProgramRun RunProgram(const QStringList& arguments, const QString& workingFolder,
                      const std::function<void(QProcess&)>& whileRunning = {},
                      const QStringList& environment = {}, const std::function<void(QProcess&)>& prepare = {});
