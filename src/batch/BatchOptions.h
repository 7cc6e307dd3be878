// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/BatchChoices.h"

#include <QString>
#include <QStringList>

class QCommandLineParser;

// The command-line options of a movie made without the window: --make-movie OUT and the choices
// that go with it.

// Adds them to a parser, with their help texts.
void AddBatchOptions(QCommandLineParser& parser);

// The command line asks for a movie (--make-movie before any "--"), also when it is faulty in
// other ways and a parser refuses it.
bool AsksForMovie(const QStringList& arguments);

// For a command line without --make-movie: the first option set that only a movie takes, as
// typed ("--fps"); empty when there is none.
QString MovieOptionWithoutMovie(const QCommandLineParser& parser);

struct BatchReading {
    BatchChoices choices;
    QString mistake; // for the user, one line without the program's name; empty when all is well
};

// The choices of a parsed command line that asks for a movie. Its one positional argument is the
// picture folder; relative paths are taken from `workingFolder`.
BatchReading ReadBatchOptions(const QCommandLineParser& parser, const QString& workingFolder);
