// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline/CommandLine.h"

#include "batch/BatchExitStatus.h"
#include "batch/BatchOptions.h"
#include "platform/NativeNames.h"
#include "window/FolderChoice.h"
#include "window/ProgramInfo.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {
// Messages begin with the program's name, as the shell called it.
QString Prefixed(const QStringList& arguments, const QString& text) {
    // An empty argument list has no first element to read, so a fixed name stands in. Otherwise
    // only the last part of the path is kept: "/usr/bin/flickbrook" gives "flickbrook: ".
    const QString name =
        arguments.isEmpty() ? QStringLiteral("flickbrook") : QFileInfo(arguments[0]).fileName();
    // The line ends here because PrintMessages writes with fputs, which adds no newline of its
    // own.
    return name + QStringLiteral(": ") + text + '\n';
}

StartRequest Refused(const QStringList& arguments, const QString& mistake) {
    StartRequest request;
    request.action = StartAction::Refuse;
    request.errors = Prefixed(arguments, mistake);
    // Taken from the raw arguments, not from the parser, because a refusal may follow a parse that
    // failed.
    request.movieAsked = AsksForMovie(arguments);
    // One status for a mistake, with the window or without: a script tells it from a failed movie.
    request.exitStatus = BatchExit::BadArguments;
    return request;
}

StartRequest MakingMovie(const QStringList& arguments, const QCommandLineParser& parser,
                         const QString& workingFolder) {
    const BatchReading reading = ReadBatchOptions(parser, workingFolder);
    // A mistake drops whatever choices were read along with it; the refusal carries only the text.
    if (!reading.mistake.isEmpty()) return Refused(arguments, reading.mistake);
    StartRequest request;
    request.action = StartAction::MakeMovie;
    request.movieAsked = true;
    request.movie = reading.choices;
    return request;
}

StartRequest Printing(StartAction action, const QString& text) {
    // The exit status keeps its default 0, so help and version end as successes.
    StartRequest request;
    request.action = action;
    request.output = text;
    return request;
}

// A named folder that cannot be used is passed over: start-up goes on as if none was named.
StartRequest ShowingFolder(const QStringList& arguments, const QString& named, const QString& workingFolder) {
    // The action stays at its default, ShowWindow, so a folder that cannot be used costs a message
    // but not the window.
    StartRequest request;
    // An empty name is handed on as empty, since absoluteFilePath would turn it into the working
    // folder itself. With working folder "/home/a", "trip" becomes "/home/a/trip", while an
    // absolute name stays as it is.
    const FolderChoice choice =
        FolderNamedBy(named.isEmpty() ? QString() : QDir(workingFolder).absoluteFilePath(named));
    if (choice.folder.isEmpty())
        request.errors =
            Prefixed(arguments, QStringLiteral("'%1': %2; starting without it").arg(named, choice.problem));
    request.startFolder = choice.folder;
    return request;
}
} // namespace

StartRequest ReadCommandLine(const QStringList& arguments, const QString& workingFolder) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Turns a folder of JPEG photographs into a time-lapse movie (AVI or MP4)."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays help on commandline options."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Displays version information."));
    parser.addOption(help);
    parser.addOption(version);
    AddBatchOptions(parser);
    parser.addPositionalArgument(
        QStringLiteral("folder"),
        QStringLiteral("The folder to show, instead of the one shown last; a picture "
                       "stands for the folder that holds it. With --make-movie, the folder of "
                       "the pictures."),
        QStringLiteral("[folder]"));

    // Unlike process(), parse() neither prints nor ends the program, so a mistake comes back as a
    // request like the other answers. The tests that follow run in order of precedence: --help
    // wins over --version, and both win over --make-movie.
    if (!parser.parse(arguments)) return Refused(arguments, parser.errorText());
    if (parser.isSet(help)) return Printing(StartAction::PrintHelp, parser.helpText());
    if (parser.isSet(version))
        return Printing(StartAction::PrintVersion,
                        QStringLiteral("Flickbrook %1\n").arg(QLatin1String(ProgramVersion)));
    // Must come before the checks below, which hold for the window only: movie options are refused
    // there.
    if (AsksForMovie(arguments)) return MakingMovie(arguments, parser, workingFolder);
    // A movie option without --make-movie is refused by name instead of being ignored, so the
    // window does not open on a command line that meant something else.
    if (const QString option = MovieOptionWithoutMovie(parser); !option.isEmpty())
        return Refused(arguments, QStringLiteral("%1 is for a movie made with --make-movie").arg(option));

    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) return Refused(arguments, QStringLiteral("Only one folder can be named."));
    // A default request: the window, with an empty start folder, so start-up chooses.
    if (positional.isEmpty()) return {};
    return ShowingFolder(arguments, positional[0], workingFolder);
}

// The environment is tried first, then the arguments after the program's own name; an empty list
// simply yields no match.
bool DisplayNamed(const QStringList& arguments, const QProcessEnvironment& environment) {
    // A variable that is set but empty names nothing and counts as unset.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (!environment.value(QLatin1String(name)).isEmpty()) return true;
    // Qt takes its options with one dash or two.
    for (const QString& argument : arguments.mid(1))
        for (const char* option : {"-platform", "--platform", "-display", "--display"})
            if (argument == QLatin1String(option)) return true;
    return false;
}

StartRequest WithoutDisplay(const StartRequest& request, const QStringList& arguments) {
    // Help, version, movies and earlier refusals need no window and keep their own texts and
    // status.
    if (request.action != StartAction::ShowWindow) return request;
    // Built afresh, so neither the start folder nor a message about an unusable folder is carried
    // into the refusal.
    StartRequest refused;
    refused.action = StartAction::Refuse;
    refused.errors = Prefixed(arguments, QStringLiteral("no display to open the window on; for a movie without "
                                                        "the window use --make-movie (see --help)"));
    refused.exitStatus = 1;
    return refused;
}

QStringList ArgumentsOf(int argc, const char* const* argv) {
    // With argc 0 the list stays empty, a case Prefixed allows for.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << NameFromNative(argv[i]);
    return arguments;
}

void PrintMessages(const StartRequest& request) {
    if (!request.output.isEmpty()) {
        std::fputs(NativeName(request.output).constData(), stdout);
        // Standard output may be buffered while standard error is not; flushing first keeps the
        // two texts in order when both go to the same terminal.
        std::fflush(stdout);
    }
    if (!request.errors.isEmpty()) std::fputs(NativeName(request.errors).constData(), stderr);
}
