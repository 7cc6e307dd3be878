// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchMovie.h"

#include "batch/BatchExitStatus.h"
#include "batch/BatchMarks.h"
#include "batch/BatchMovieHost.h"
#include "batch/BatchPictureList.h"
#include "batch/BatchTempBitmap.h"
#include "batch/EvenSizeNote.h"
#include "batch/OutputFolder.h"
#include "batch/OutputPath.h"
#include "batch/ProgressReport.h"
#include "batch/ReportedMessages.h"
#include "batch/StopSignals.h"
#include "batch/VideoErrorText.h"
#include "bitmap/SizeMismatchMarker.h"
#include "folder/CaptureOrder.h"
#include "folder/ListCandidates.h"
#include "movie/FlickerReport.h"
#include "movie/FlickerSummary.h"
#include "movie/MovieFileProblem.h"
#include "movie/MovieWriter.h"
#include "pictures/PictureCodec.h"
#include "platform/NativeNames.h"
#include "platform/RuntimeError.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <unistd.h>

namespace {
using Clock = ProgressReport::Clock;

QString Quoted(const QString& text) {
    return '\'' + text + '\'';
}

// The range's mistake: it ends `beyond` what the movie can have ("then the number of ...").
QString RangeBeyond(const PictureRange& range, const QString& beyond) {
    return QStringLiteral("--range %1-%2: Argument 2 is greater %3").arg(range.first).arg(range.last).arg(beyond);
}

// What can be checked before any picture is read (minutes on a large folder): that the movie's
// folder takes a file, and that the range lies within the candidates.
std::optional<int> CheckBeforeReading(const BatchChoices& choices, const BatchCandidates& candidates,
                                      ProgressReport& report) {
    if (const QString problem = OutputFolderProblem(choices.outputPath); !problem.isEmpty()) {
        report.Problem(QStringLiteral("Could not open %1 for writing. (its folder cannot be written: %2)")
                           .arg(Quoted(choices.outputPath), problem));
        return BatchExit::MovieNotWritten;
    }
    const int names = static_cast<int>(candidates.paths.size());
    if (choices.range && choices.range->last > MaxListPictures && names > MaxListPictures) {
        report.Problem(RangeBeyond(
            *choices.range, QStringLiteral("than %1, the most pictures a movie can be made of").arg(MaxListPictures)));
        return BatchExit::BadArguments;
    }
    if (choices.range && choices.range->last > names && names > 0) {
        report.Problem(
            RangeBeyond(*choices.range, QStringLiteral("then the number of pictures in the folder (%1)").arg(names)));
        return BatchExit::BadArguments;
    }
    return std::nullopt;
}

// Checks the candidates; an exit status when there is no movie to make, else nothing.
std::optional<int> ListPictures(const BatchChoices& choices, const BatchCandidates& candidates,
                                ProgressReport& report, BatchPictureList& list) {
    report.Begin(choices.validate ? QStringLiteral("pictures checked") : QStringLiteral("pictures listed"),
                 static_cast<int>(candidates.paths.size()), Clock::now());
    BatchListing how;
    how.validate = choices.validate;
    how.byCaptureTime = choices.byCaptureTime;
    how.stopRequested = [] { return StopSignals::Received() != 0; };
    how.candidateDone = [&report](int seen) { report.Update(seen, Clock::now()); };
    list = CheckBatchCandidates(candidates, how);
    report.End(static_cast<int>(list.pictures.size()) + list.leftOut.Count(), Clock::now());

    if (list.stopped) {
        report.Problem(QStringLiteral("stopped before the movie was begun; nothing was written"));
        return BatchExit::StoppedBy(StopSignals::Received());
    }
    // A problem, not a notice: what is missing from the movie is told also when quiet.
    for (const QString& line : UndecodableLines(list.leftOut))
        report.Problem(line);
    if (list.withoutCaptureTime > 0) report.Notice(WithoutTimeText(list.withoutCaptureTime));
    if (list.leftOutBeyondLimit)
        report.Notice(
            QStringLiteral("only the first %1 pictures of the folder are used").arg(MaxListPictures));
    if (list.pictures.empty()) {
        if (!list.listingProblem.isEmpty()) {
            report.Problem(
                QStringLiteral("%1 cannot be listed: %2").arg(Quoted(choices.folder), list.listingProblem));
            return BatchExit::MovieNotWritten;
        }
        report.Problem(QStringLiteral("no pictures in %1").arg(Quoted(choices.folder)));
        return BatchExit::NoPictures;
    }
    if (!list.listingProblem.isEmpty())
        report.Notice(QStringLiteral("the listing of the folder stopped early: %1").arg(list.listingProblem));
    return std::nullopt;
}

// The checks that need the list: the range lies in it, and the movie is none of its pictures.
std::optional<int> CheckAgainstList(const BatchChoices& choices, const BatchPictureList& list,
                                    ProgressReport& report) {
    const int count = static_cast<int>(list.pictures.size());
    if (choices.range && choices.range->last > count) {
        // Only pictures that decode are counted; the left-out ones were named just before.
        report.Problem(RangeBeyond(*choices.range, QStringLiteral("then the number of pictures in the folder%1 (%2)")
                                                       .arg(list.leftOut.IsEmpty() ? QString()
                                                                                   : QStringLiteral(" that decode"))
                                                       .arg(count)));
        return BatchExit::BadArguments;
    }
    if (const QString picture = PictureAtOutput(choices.outputPath, list.candidates); !picture.isEmpty()) {
        report.Problem(QStringLiteral("%1 is the picture %2, which is never written over")
                           .arg(Quoted(choices.outputPath), Quoted(QFileInfo(picture).fileName())));
        return BatchExit::BadArguments;
    }
    if (!choices.flickerReport.isEmpty())
        if (const QString picture = PictureAtOutput(choices.flickerReport, list.candidates);
            !picture.isEmpty()) {
            report.Problem(
                QStringLiteral("--flicker-report %1 is the picture %2, which is never written over")
                    .arg(Quoted(choices.flickerReport), Quoted(QFileInfo(picture).fileName())));
            return BatchExit::BadArguments;
        }
    return std::nullopt;
}

// A full disk and a name taken meanwhile are told as such, the other failures by their code.
QString WriteFailure(const QString& outputPath, int32_t result, const MovieWriter& writer) {
    const QString problem = MovieFileProblem(outputPath, writer.OpenedFile(), writer.FramesPlanned());
    if (!problem.isEmpty()) return problem;
    return QStringLiteral("Could not open %1 for writing. (%2)")
        .arg(Quoted(outputPath), VideoErrorText(result));
}

// The pictures of the list that are not in the movie as themselves, each named with why; also when
// quiet, since the movie is not what was asked for.
void NamePicturesNotUsed(const BatchMovieHost& host, ProgressReport& report) {
    for (const QString& line : RepeatedFrameLines(host.NotDecoded()) + OtherSizeLines(host.OfAnotherSize()))
        report.Problem(line);
}

// What the file holds: its frame positions up to the last frame written, and the pictures it has
// no frame of. "15 frames; 20 pictures left out for their size".
QString FramesHeld(const BatchMovieHost& host) {
    QString text = Counted(host.FramesInFile(), QStringLiteral("frame"), QStringLiteral("frames"));
    if (const int empty = host.EmptyFramesInFile(); empty > 0)
        text += QStringLiteral(" (%1 empty)").arg(empty);
    if (const int leftOut = host.OfAnotherSize().Count(); leftOut > 0)
        text += leftOut == 1 ? QStringLiteral("; 1 picture left out for its size")
                             : QStringLiteral("; %1 pictures left out for their size").arg(leftOut);
    return text;
}

// The record of flicker smoothing, where one was asked for; false when it could not be written.
bool WriteReport(const BatchChoices& choices, const MovieWriter& writer, ProgressReport& report) {
    if (choices.flickerReport.isEmpty() || !writer.FlickerResult()) return true;
    const QString problem = WriteFlickerReport(choices.flickerReport, *writer.FlickerResult());
    if (problem.isEmpty()) return true;
    report.Problem(QStringLiteral("--flicker-report %1 could not be written: %2")
                       .arg(Quoted(choices.flickerReport), problem));
    return false;
}

// What a run that must end at once still does, on the signals' thread: the movie cut to its
// last whole frame and in place, the temporary bitmap gone, and a line that says so. Standard
// error is written directly: the report belongs to the thread that is being cut short.
void EndMovieAtOnce(const QString& prefix, const QString& outputPath, int frameTotal, BatchTempBitmap& temporary) {
    const std::vector<MovieFileEnd> ends = AVIFileEndAtOnce();
    temporary.Remove();
    const bool kept = !ends.empty() && ends.front().Kept;
    const QString said =
        kept ? QStringLiteral("stopped at once: %1 holds the first %2 of %3")
                   .arg(Quoted(outputPath))
                   .arg(ends.front().Positions)
                   .arg(Counted(frameTotal, QStringLiteral("frame"), QStringLiteral("frames")))
             : QStringLiteral("stopped at once; no movie was kept at %1").arg(Quoted(outputPath));
    // A progress bar stands on the line without its end.
    const QByteArray line = (isatty(STDERR_FILENO) ? "\n" : "") + NativeName(prefix + said) + '\n';
    (void)!write(STDERR_FILENO, line.constData(), static_cast<size_t>(line.size()));
}

// Writes the movie through the window's movie writer; the exit status.
int WriteMovie(const BatchChoices& choices, const BatchPictureList& list, const std::vector<bool>& marks,
               ProgressReport& report, const QString& prefix) {
    BatchTempBitmap temporary;
    if (temporary.Path().isEmpty()) {
        report.Problem(temporary.Problem());
        return BatchExit::MovieNotWritten;
    }
    MovieSettings settings;
    settings.outputPath = choices.outputPath;
    settings.replace = choices.overwrite;
    settings.framesPerSecond = choices.framesPerSecond;
    settings.reverse = choices.reverse;
    settings.temporaryBitmap = temporary.Path();
    settings.compression = choices.compression;
    settings.container = choices.container;

    if (const QString note = EvenSizeNote(choices.compression, list.pictures.front()); !note.isEmpty())
        report.Notice(note);
    AVIFileInit();
    PAVIFILE file = 0;
    BitmapPicture surface;
    FlagMarker marker;
    ReportedMessages messages(report);
    BatchMovieHost host(list.pictures, marks, report);
    MovieWriter writer(std::move(settings), file, surface, marker, messages, host);
    StopSignals::EndAtOnce([&, total = host.FrameTotal()] { EndMovieAtOnce(prefix, choices.outputPath, total, temporary); });
    // Nothing of this run is left to save once it has left here.
    const auto noLonger = qScopeGuard([] { StopSignals::EndAtOnce(nullptr); });
    MovieOutcome outcome = MovieOutcome::Stopped;
    try {
        outcome = writer.Run();
    } catch (const RuntimeError& e) {
        // An invalid call ends a window's program; here it ends the movie like any other failure.
        report.Problem(QStringLiteral("Error %1: %2").arg(e.Number()).arg(ErrorDescription(e.Number())));
        return BatchExit::MovieNotWritten;
    }
    // A stopped movie is completed here, by the last release of its file.
    const int32_t completion = writer.ReleaseHandles();
    AVIFileExit();

    if (outcome == MovieOutcome::Finished || outcome == MovieOutcome::Cancelled) NamePicturesNotUsed(host, report);
    switch (outcome) {
    case MovieOutcome::Finished:
        if (writer.FlickerResult()) report.Notice(FlickerSummaryText(*writer.FlickerResult()));
        report.Notice(QStringLiteral("%1 complete: %2").arg(Quoted(choices.outputPath), FramesHeld(host)));
        return WriteReport(choices, writer, report) ? BatchExit::Complete : BatchExit::MovieNotWritten;
    case MovieOutcome::Cancelled:
        if (completion < 0) {
            report.Problem(WriteFailure(choices.outputPath, completion, writer));
            return BatchExit::MovieNotWritten;
        }
        report.Problem(QStringLiteral("stopped: %1 holds the first %2 of %3")
                           .arg(Quoted(choices.outputPath))
                           .arg(host.FramesInFile())
                           .arg(Counted(host.FrameTotal(), QStringLiteral("frame"), QStringLiteral("frames"))));
        WriteReport(choices, writer, report);
        return BatchExit::StoppedBy(StopSignals::Received());
    case MovieOutcome::NoFirstBitmap:
        report.Problem(QStringLiteral("Could not load first bitmap file in list! (%1)")
                           .arg(Quoted(list.pictures.front())));
        return BatchExit::MovieNotWritten;
    case MovieOutcome::Stopped:
        report.Problem(QStringLiteral("Movie stopped: ") + writer.StopReason());
        return BatchExit::MovieNotWritten;
    case MovieOutcome::OptionsCancelled:
    case MovieOutcome::VideoCallFailed:
    case MovieOutcome::CompletionFailed:
        report.Problem(WriteFailure(choices.outputPath, writer.Result(), writer));
        return BatchExit::MovieNotWritten;
    }
    return BatchExit::MovieNotWritten;
}
} // namespace

int MakeMovieWithoutWindow(const BatchChoices& choices, const QString& programName) {
    StopSignals stopSignals;
    const QString prefix = programName + QStringLiteral(": ");
    ProgressReport report(ProgressStyleForStandardError(choices.quiet), prefix, WriteToStandardError,
                          StandardErrorColumns());

    const BatchCandidates candidates = ListBatchCandidates(choices.folder);
    if (const std::optional<int> status = CheckBeforeReading(choices, candidates, report)) return *status;
    BatchPictureList list;
    if (const std::optional<int> status = ListPictures(choices, candidates, report, list)) return *status;
    if (const std::optional<int> status = CheckAgainstList(choices, list, report)) return *status;
    const std::vector<bool> marks =
        BatchMarks(static_cast<int>(list.pictures.size()), choices.everyNth, choices.range);
    return WriteMovie(choices, list, marks, report, prefix);
}
