// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/ProgramRun.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

// Starts the program with an altered copy of this process's environment, polls it until it ends
// and collects its output and status. A program that does not start or end is recorded as a test
// failure, and a result is returned all the same. Both callbacks run on the calling thread, so a
// slow `whileRunning` delays the next poll.
ProgramRun RunProgram(const QStringList& arguments, const QString& workingFolder,
                      const std::function<void(QProcess&)>& whileRunning, const QStringList& added,
                      const std::function<void(QProcess&)>& prepare) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(QLatin1String(name));
    // Only the first '=' separates: A=b=c sets A to b=c.
    for (const QString& pair : added)
        environment.insert(pair.section('=', 0, 0), pair.section('=', 1));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingFolder);
    if (prepare) prepare(process);
    process.start(QStringLiteral(FLICKBROOK_PROGRAM), arguments);
    ProgramRun run;
    if (!process.waitForStarted(30000)) {
        ADD_FAILURE() << "the program did not start";
        return run;
    }
    process.closeWriteChannel();
    QElapsedTimer clock;
    clock.start();
    while (!process.waitForFinished(5)) {
        // waitForFinished also returns false for a process that has already ended, which its state
        // tells from a timeout.
        if (process.state() == QProcess::NotRunning) break;
        if (whileRunning) whileRunning(process);
        run.standardError += process.readAllStandardError();
        if (clock.elapsed() > 240000) {
            ADD_FAILURE() << "the program did not end";
            process.kill();
            process.waitForFinished();
            break;
        }
    }
    run.standardError += process.readAllStandardError();
    run.standardOutput = process.readAllStandardOutput();
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    return run;
}
