// SPDX-License-Identifier: GPL-3.0-or-later
#include "MovieCommandRun.h"

#include "Bench.h"
#include "ChildProcess.h"

#include "video/AviRecords.h"
#include "video/FrameSizeFit.h"
#include "support/ScriptedServices.h"
#include "window/CheckList.h"
#include "window/FolderList.h"
#include "window/fMain.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTextStream>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Passed as the child's first argument; it must stay the same as the name given to FB_BENCH below.
constexpr const char* ChildName = "child.movie";

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The line reads like "VmRSS:   204800 kB": stod skips the blanks and stops at the unit, which
    // gives 200.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// The child's answer, one value a line: seconds, resting megabytes, ok, then the problems.
void WriteResult(const QString& path, const MovieCommandResult& result) {
    QFile file(path);
    // Nothing is reported here; the parent removed any old file beforehand, so ReadResult notices
    // that there is none.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    QTextStream out(&file);
    out << result.seconds << '\n' << result.restingMegabytes << '\n' << (result.ok ? 1 : 0) << '\n';
    // ReadResult takes each further line as one problem, so a message of several lines has to
    // become one.
    for (const QString& problem : result.problems)
        out << QString(problem).replace('\n', ' ') << '\n';
}

MovieCommandResult ReadResult(const QString& path) {
    MovieCommandResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.problems << QStringLiteral("the child left no result");
        return result;
    }
    QTextStream in(&file);
    // The reading order must match WriteResult's. A missing line reads as empty, which leaves `ok`
    // false.
    result.seconds = in.readLine().toDouble();
    result.restingMegabytes = in.readLine().toDouble();
    result.ok = in.readLine() == QStringLiteral("1");
    while (!in.atEnd())
        result.problems << in.readLine();
    return result;
}

} // namespace

// Sets up folders and scripted answers, opens the window, loads the list and times
// cmdWriteAVI_Click alone. Every departure from the expected course is added to `problems`, and
// `ok` is derived from that list at the end.
MovieCommandResult RunMovieCommand(const QString& folder, const QString& movie,
                                   const CompressionChoice& choice, const QString& settingsRoot) {
    MovieCommandResult result;
    for (const char* sub : {"program", "temp", "config"})
        QDir(settingsRoot).mkpath(QString::fromLatin1(sub));
    ProgramEnvironment environment;
    environment.programFolder = settingsRoot + QStringLiteral("/program");
    environment.temp = settingsRoot + QStringLiteral("/temp");
    environment.systemTemp = environment.temp.value();
    environment.userConfigFolder = settingsRoot + QStringLiteral("/config");
    environment.workingDirectory = folder;

    // These services are declared before the window, so they are destroyed after it.
    ScriptedMessageBox messages;
    ScriptedInputBox inputs;
    ScriptedFileDialogs fileDialogs;
    // The answers for both dialogs are queued before the click, since the command asks for them
    // while it runs.
    fileDialogs.Answer(movie);
    ScriptedCompressionDialog compression;
    compression.answers.push_back(choice);
    RecordingShell shell;
    RecordingProgramEnd programEnd;
    FixedVolumes volumes;
    volumes.paths = {QStringLiteral("/")};
    {
        fMain w({messages, inputs, fileDialogs, compression, shell, programEnd, volumes}, environment);
        w.Load();
        w.Dirlist->SetPath(folder);
        w.chkErrorChecking->setChecked(false);
        w.cmdFileOpen_Click();
        w.txtFPS->setText(QStringLiteral("15"));
        const int listed = w.lstDIBList->ListCount();
        // An empty list or any message so far means there is nothing worth timing, so the command
        // isn't started and `seconds` stays 0.
        if (listed == 0 || !messages.shown.empty()) {
            result.problems << QStringLiteral("the list holds %1 pictures").arg(listed);
        } else {
            // Read once the pictures are listed and before the clock starts, so it adds nothing to
            // the time.
            result.restingMegabytes = ResidentMegabytes();
            const double start = BenchNow();
            w.cmdWriteAVI_Click();
            result.seconds = BenchNow() - start;
            // The label's text is the sign of success, so a change of that wording in the window
            // must be made here too.
            if (w.lblPreview->text() != QStringLiteral("AVI is ready"))
                result.problems << QStringLiteral("the preview says \"%1\"").arg(w.lblPreview->text());
            // An answer left over means its dialog never came up, so the movie wasn't made with
            // the file or choice given here.
            if (!fileDialogs.answers.empty() || !compression.answers.empty())
                result.problems << QStringLiteral("the command did not ask for the file and the compressor");
        }
        // Runs on both paths, so a message box fails the run even when the preview says the movie
        // is ready.
        for (const QString& text : messages.Texts())
            result.problems << QStringLiteral("message: ") + text;
        w.hide();
    }
    result.ok = result.problems.isEmpty();
    return result;
}

MovieCommandChild RunMovieCommandInChild(const QString& folder, const QString& movie, const QString& handler,
                                         const QString& settingsRoot) {
    CompressionChoice choice;
    // Pads to the four characters a FourCC needs: "DIB" becomes "DIB ".
    choice.fccHandler = vfw::MakeFourCC(handler.toLatin1().leftJustified(4, ' ').constData());
    return RunMovieCommandInChild(folder, movie, choice, settingsRoot);
}

MovieCommandChild RunMovieCommandInChild(const QString& folder, const QString& movie,
                                         const CompressionChoice& choice, const QString& settingsRoot) {
    MovieCommandChild child;
    const QString resultPath = settingsRoot + QStringLiteral("/result.txt");
    QDir().mkpath(settingsRoot);
    // A result from an earlier run would otherwise pass for this one's if the child died before
    // writing.
    QFile::remove(resultPath);
    const vfw::FrameSize box = vfw::FitBox(choice.frameSize);
    // The code's four bytes as text; the length is given because no null ends them.
    const std::string handler(reinterpret_cast<const char*>(&choice.fccHandler), 4);
    // The order is fixed by the indexes the child reads: folder at 2, movie 3, handler 4, settings
    // 5, result 6, box 7 and smoothing 8. The box travels as text such as "1280x720".
    const ChildRun run = RunChild(
        {QCoreApplication::applicationFilePath().toStdString(), ChildName, folder.toStdString(),
         movie.toStdString(), handler, settingsRoot.toStdString(), resultPath.toStdString(),
         std::to_string(box.width) + 'x' + std::to_string(box.height), choice.smoothFlicker ? "1" : "0"},
        true);
    child.result = ReadResult(resultPath);
    if (!run.ok) child.result.problems << QStringLiteral("the child process failed");
    // Both must hold: a child that wrote a good result and then crashed on its way out still
    // counts as failed.
    child.result.ok = child.result.ok && run.ok;
    child.peakMegabytes = run.peakMegabytes;
    child.cpuSeconds = run.cpuSeconds;
    return child;
}

FB_BENCH("child.movie", "one Create Movie, run by the movie benchmarks in a process of its own "
                        "(child.movie PICTURES MOVIE FOURCC FOLDER RESULT [FITxBOX SMOOTH])") {
    const QStringList arguments = QCoreApplication::arguments();
    // The program and the benchmark name take the first two places, so five arguments of its own
    // make seven.
    if (arguments.size() < 7) {
        std::printf("  nothing to do: the movie benchmarks start this with their own arguments\n");
        return;
    }
    CompressionChoice choice;
    choice.fccHandler = vfw::MakeFourCC(arguments[4].toLatin1().leftJustified(4, ' ').constData());
    // The last two arguments are optional and are read only together; without them the choice
    // keeps its defaults.
    if (arguments.size() >= 9) {
        const QStringList box = arguments[7].split('x');
        // A box that FitForBox doesn't know falls back to the pictures' own size.
        if (box.size() == 2)
            choice.frameSize =
                vfw::FitForBox({box[0].toInt(), box[1].toInt()}).value_or(FrameSizeFit::SameAsPictures);
        choice.smoothFlicker = arguments[8] == QStringLiteral("1");
    }
    WriteResult(arguments[6], RunMovieCommand(arguments[2], arguments[3], choice, arguments[5]));
}
