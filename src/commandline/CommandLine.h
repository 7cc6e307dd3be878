// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/BatchChoices.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What the command line asks for. Reading it needs no window, so that the answers that end the
// program at once (help, version, a mistake) need no display either.
enum class StartAction {
    ShowWindow,   // the window, on `startFolder` when one was named
    PrintHelp,    // `output` is the help text
    PrintVersion, // `output` is the name and version
    MakeMovie,    // `movie` says how, and no window is shown
    Refuse,       // `errors` says what is wrong with the command line
};

struct StartRequest {
    StartAction action = StartAction::ShowWindow;
    QString startFolder;     // absolute; empty when start-up chooses the folder as always
    QString output;          // for standard output
    QString errors;          // for standard error: the mistake, or why a named folder is not used
    int exitStatus = 0;      // when the program ends without its window
    bool movieAsked = false; // --make-movie was given: nothing needs the window, not even a refusal
    BatchChoices movie;
};

// `arguments` as a program receives them (the program's own name first); relative paths are taken
// from `workingFolder`. The help text names the program as QCoreApplication knows it, so it is
// best asked for with an application object in place.
StartRequest ReadCommandLine(const QStringList& arguments, const QString& workingFolder);

// True when the environment or Qt's own options name a display or a platform for the window.
// Without one Qt cannot start a window at all, so a command line that is refused anyway can be
// answered without it (Qt's own options need no telling apart then).
bool DisplayNamed(const QStringList& arguments, const QProcessEnvironment& environment);

// The request where no window can be shown: a window asked for is refused with a word on what to
// do instead; anything else stands.
StartRequest WithoutDisplay(const StartRequest& request, const QStringList& arguments);

// The program's arguments as text, each keeping its bytes (NativeNames.h): a file name given need
// not be UTF-8.
QStringList ArgumentsOf(int argc, const char* const* argv);

// Writes the request's texts to standard output and standard error.
void PrintMessages(const StartRequest& request);
