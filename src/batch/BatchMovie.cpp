// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchMovie.h"

#include "batch/BatchExitStatus.h"
#include "batch/BatchMarks.h"
#include "batch/BatchMovieHost.h"
#include "batch/BatchPictureList.h"
#include "batch/BatchTempBitmap.h"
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

// Lists and checks the pictures; an exit status when there is no movie to make, else nothing.
std::optional<int> ListPictures(const BatchChoices& choices, ProgressReport& report, BatchPictureList& list) {
    report.Begin(choices.validate ? QStringLiteral("pictures checked") : QStringLiteral("pictures listed"), 0,
                 Clock::now());
    BatchListing how;
    how.validate = choices.validate;
    how.byCaptureTime = choices.byCaptureTime;
    how.stopRequested = [] { return StopSignals::Received() != 0; };
    how.candidateDone = [&report](int seen) { report.Update(seen, Clock::now()); };
    list = ListBatchPictures(choices.folder, how);
    report.End(static_cast<int>(list.pictures.size() + static_cast<size_t>(list.leftOutUndecodable)),
               Clock::now());

    if (list.stopped) {
        report.Problem(QStringLiteral("stopped before the movie was begun; nothing was written"));
        return BatchExit::StoppedBy(StopSignals::Received());
    }
    if (list.leftOutUndecodable > 0)
        report.Notice(
            QStringLiteral("%1 of the pictures do not decode and are left out").arg(list.leftOutUndecodable));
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
        report.Problem(
            QStringLiteral("--range %1-%2: Argument 2 is greater then the number of pictures in the "
                           "folder (%3)")
                .arg(choices.range->first)
                .arg(choices.range->last)
                .arg(count));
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
        kept ? QStringLiteral("stopped at once: %1 holds the first %2 of %3 frames")
                   .arg(Quoted(outputPath))
                   .arg(ends.front().Positions)
                   .arg(frameTotal)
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

    switch (outcome) {
    case MovieOutcome::Finished:
        if (const int empty = host.FramesFinished() - host.FramesWritten(); empty > 0)
            report.Notice(QStringLiteral("%1 of the pictures have another size than the first; their frames "
                                         "are left empty")
                              .arg(empty));
        if (host.FramesRepeated() > 0)
            report.Notice(QStringLiteral("%1 of the pictures do not decode; each repeats the frame before it")
                              .arg(host.FramesRepeated()));
        if (writer.FlickerResult()) report.Notice(FlickerSummaryText(*writer.FlickerResult()));
        report.Notice(
            QStringLiteral("%1 complete: %2 frames").arg(Quoted(choices.outputPath)).arg(host.FrameTotal()));
        return WriteReport(choices, writer, report) ? BatchExit::Complete : BatchExit::MovieNotWritten;
    case MovieOutcome::Cancelled:
        if (completion < 0) {
            report.Problem(WriteFailure(choices.outputPath, completion, writer));
            return BatchExit::MovieNotWritten;
        }
        report.Problem(QStringLiteral("stopped: %1 holds the first %2 of %3 frames")
                           .arg(Quoted(choices.outputPath))
                           .arg(host.FramesFinished())
                           .arg(host.FrameTotal()));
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

    BatchPictureList list;
    if (const std::optional<int> status = ListPictures(choices, report, list)) return *status;
    if (const std::optional<int> status = CheckAgainstList(choices, list, report)) return *status;
    const std::vector<bool> marks =
        BatchMarks(static_cast<int>(list.pictures.size()), choices.everyNth, choices.range);
    return WriteMovie(choices, list, marks, report, prefix);
}
