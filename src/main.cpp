// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchMovie.h"
#include "platform/NativeNames.h"
#include "platform/QtFileDialogs.h"
#include "platform/Volumes.h"
#include "video/QtCompressionDialog.h"
#include "commandline/CommandLine.h"
#include "commandline/WindowSystemStart.h"
#include "window/ProgramInfo.h"
#include "window/QtServices.h"
#include "window/fMain.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <optional>

namespace {
int EndWithoutWindow(const StartRequest& request) {
    PrintMessages(request);
    return request.exitStatus;
}

bool HasDisplay(const QStringList& arguments) {
    return DisplayNamed(arguments, QProcessEnvironment::systemEnvironment());
}

// Help, version and a movie made from the command line (with its mistakes) need no display, and
// where none is named nothing else can have one.
bool NeedsNoWindow(const StartRequest& request, const QStringList& arguments) {
    return request.movieAsked || request.action == StartAction::PrintHelp ||
           request.action == StartAction::PrintVersion || !HasDisplay(arguments);
}
} // namespace

int main(int argc, char** argv) {
    // Answered before the window system starts: no widget, no display, no platform plugin.
    // The arguments as the bytes they are (a name need not be UTF-8), not as Qt decodes them.
    const QStringList arguments = ArgumentsOf(argc, argv);
    const StartRequest firstReading = ReadCommandLine(arguments, CurrentFolder());
    if (NeedsNoWindow(firstReading, arguments)) {
        QCoreApplication app(argc, argv);
        StartRequest request = ReadCommandLine(arguments, CurrentFolder());
        if (request.action == StartAction::MakeMovie)
            return MakeMovieWithoutWindow(request.movie, QFileInfo(arguments[0]).fileName());
        if (!HasDisplay(arguments)) request = WithoutDisplay(request, arguments);
        return EndWithoutWindow(request);
    }

    std::optional<QApplication> application;
    // Where the display cannot be reached, a command line refused anyway is told as a refusal.
    const StartRequest withoutDisplay = WithoutDisplay(firstReading, arguments);
    StartWindowSystem([&] { application.emplace(argc, argv); },
                      {NativeName(withoutDisplay.errors), withoutDisplay.exitStatus});
    QApplication& app = *application;
    QApplication::setApplicationName(QStringLiteral("Flickbrook"));
    QApplication::setApplicationVersion(QLatin1String(ProgramVersion));
    QGuiApplication::setDesktopFileName(QLatin1String(DesktopId));
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Read again now that Qt has taken out the options it knows itself (-style, -platform, ...):
    // it leaves the others in argv.
    const StartRequest request = ReadCommandLine(ArgumentsOf(argc, argv), CurrentFolder());
    if (request.action != StartAction::ShowWindow) return EndWithoutWindow(request);
    PrintMessages(request);

    QtMessageBox messageBox;
    QtInputBox inputBox;
    QtFileDialogs fileDialogs;
    QtCompressionChooser compressionDialog;
    DesktopShell shell;
    ImmediateProgramEnd programEnd;
    SystemVolumes volumes;
    ProgramEnvironment environment = ProgramEnvironment::FromProcess();
    environment.startFolder = request.startFolder;
    fMain window({messageBox, inputBox, fileDialogs, compressionDialog, shell, programEnd, volumes},
                 std::move(environment));
    messageBox.SetOwner(&window);
    inputBox.SetOwner(&window);

    window.Load();
    return app.exec();
}
