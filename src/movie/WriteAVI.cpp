// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/fMain.h"

#include "bitmap/SizeMismatchMarker.h"
#include "dialogs/cFileDlg.h"
#include "movie/BrightnessSurvey.h"
#include "movie/FrameRate.h"
#include "movie/MovieFileProblem.h"
#include "movie/MovieFileType.h"
#include "movie/MovieRun.h"
#include "movie/MovieWriter.h"
#include "movie/WindowMovieHost.h"
#include "movie/mAVIDecs.h"
#include "video/CompressionDialog.h"
#include "window/FolderList.h"
#include "window/KeyCodes.h"
#include "window/PictureSurface.h"
#include "platform/DirListing.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace {
const QString Mp4Filter = QStringLiteral("MP4 movie (*.mp4)|*.mp4");
constexpr int32_t Mp4FilterIndex = 2;

// Marks a movie as running for exactly as long as the command's body runs, however it leaves.
class RunningMovie {
public:
    explicit RunningMovie(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningMovie() { flag_ = false; }
    RunningMovie(const RunningMovie&) = delete;
    RunningMovie& operator=(const RunningMovie&) = delete;

private:
    bool& flag_;
};
} // namespace

void fMain::SetCommandsEnabled(bool enabled) {
    for (QPushButton* b : {cmdMarkAll, cmdUnMarkAll, cmdMarkRange, cmdWriteAVI, cmdMarkEveryNth, cmdFileOpen})
        b->setEnabled(enabled);
}

void fMain::RestoreWindow() {
    SetCommandsEnabled(true);
    Busy = false;
}

void fMain::cmdWriteAVI_Click() {
    // Buttons enabled by an Esc come alive before the cancelled loop has left; one movie at a time.
    if (MovieRunning) return;
    StopPlayback();
    ++MoviesBegun;
    SetCommandsEnabled(false);
    Busy = true;
    // An Esc pressed while no movie ran belongs to no movie.
    CancelRequested = false;
    ClosedDuringMovie = false;

    MovieRun run;
    MovieEnd end = MovieEnd::CommonEnd;
    {
        RunningMovie running(MovieRunning);
        try {
            Guard(ErrorRule::AbandonCommand, [&] { end = MakeMovie(run); });
        } catch (const AbandonCommand& abandoned) {
            end = MovieEnd::CommonEnd;
            const QString name = QFileInfo(run.WorkingOn()).fileName();
            const QString description = ErrorDescription(abandoned.number);
            run.stopReason = name.isEmpty() ? description : name + QStringLiteral(": ") + description;
        }
    }
    switch (end) {
    case MovieEnd::Stopped:
        RestoreWindow();
        return;
    case MovieEnd::Cancelled:
        return;
    case MovieEnd::CommonEnd:
        MovieCommonEnd(run);
        return;
    }
}

// The steps from the frame-rate check to completion. Returns how the command ends.
MovieEnd fMain::MakeMovie(MovieRun& run) {
    const FrameRateReading rate = ReadFrameRate(txtFPS->text());
    if (rate.fault != FrameRateFault::None) {
        MsgBox(FrameRateFaultMessage(rate.fault));
        txtFPS->setText(QStringLiteral("15"));
        return MovieEnd::Stopped;
    }

    // The save dialog opens in the folder the folder list shows.
    run.fileDialog = std::make_unique<cFileDlg>([this] { return Dirlist->Path(); });
    run.fileDialog->SetDefaultExt(QStringLiteral("avi"));
    run.fileDialog->SetDlgTitle(QStringLiteral("Choose a filename to save AVI to..."));
    // AVI first, the type the dialog proposes; MP4 for a movie to share.
    run.fileDialog->SetFilter(QStringLiteral("AVI Files|*.avi|") + Mp4Filter);
    run.fileDialog->SetOwnerHwnd(hWnd());
    run.outputPath = QStringLiteral("TimeLapse.avi");
    QString fileTitle;
    if (!run.fileDialog->VBGetSaveFileName(run.outputPath, fileTitle)) return MovieEnd::Stopped;

    if (QString problem; !HaveTempBitmapFolder(problem)) {
        run.stopReason = problem;
        return MovieEnd::CommonEnd;
    }
    MovieSettings settings;
    settings.outputPath = run.outputPath;
    // A name typed with its own ending says what it is; otherwise the type chosen in the dialog.
    settings.container = ContainerOfName(run.outputPath)
                             .value_or(run.fileDialog->FilterIndex() == Mp4FilterIndex ? vfw::MovieContainer::Mp4
                                                                                       : vfw::MovieContainer::Avi);
    // The save dialog asked before a file there is replaced; a file that takes a free name while
    // the movie is made is the user's too.
    settings.replace = NameTaken(run.outputPath);
    settings.framesPerSecond = rate.framesPerSecond;
    settings.reverse = chkReverse->isChecked();
    settings.temporaryBitmap = TempBitmapPath;
    settings.owner = hWnd();
    run.marker = std::make_unique<LabelMarker>(*lblFouteHB);
    run.host = std::make_unique<WindowMovieHost>(*this, settings.reverse, settings.container);
    // The compression dialog plots the pictures' brightness while smoothing is chosen in it, and the
    // movie smooths with what was measured for the plot.
    if (run.host->EntryCount() > 0) {
        settings.brightness = std::make_shared<BrightnessSurvey>(MarkedPictures(*run.host, settings.reverse),
                                                                 run.host->EntryPath(0));
        services_.compressionDialog.ShowBrightnessOf(settings.brightness.get());
    }
    const auto forgetBrightness =
        qScopeGuard([this] { services_.compressionDialog.ShowBrightnessOf(nullptr); });
    run.writer = std::make_unique<MovieWriter>(std::move(settings), AviFile, pibjpg2bmp->Picture(),
                                               *run.marker, services_.messageBox, *run.host);

    switch (run.writer->Run()) {
    case MovieOutcome::Finished:
        services_.shell.OpenDocument(run.outputPath);
        lblStatus->setText(QString());
        return MovieEnd::CommonEnd;
    case MovieOutcome::Cancelled:
        return LeaveCancelled();
    case MovieOutcome::NoFirstBitmap:
        MsgBox(QStringLiteral("Could not load first bitmap file in list!"), MsgButtons::Ok,
               MsgIcon::Exclamation);
        return MovieEnd::CommonEnd;
    case MovieOutcome::CompletionFailed:
        // Nothing may read as if the movie were ready.
        lblStatus->setText(QString());
        lblPreview->setText(QString());
        return MovieEnd::CommonEnd;
    case MovieOutcome::OptionsCancelled:
    case MovieOutcome::Stopped:
    case MovieOutcome::VideoCallFailed:
        return MovieEnd::CommonEnd;
    }
    return MovieEnd::CommonEnd;
}

MovieEnd fMain::LeaveCancelled() {
    CancelRequested = false;
    // The position finished after the Esc may have named itself in the caption again.
    setWindowTitle(CaptionBase);
    // A close has run the window's own shutdown already.
    if (!ClosedDuringMovie) ShutDown();
    return MovieEnd::Cancelled;
}

void fMain::MovieCommonEnd(MovieRun& run) {
    const int32_t result = run.Result();
    const QString stopReason = run.StopReason();
    const PAVIFILE opened = run.writer ? run.writer->OpenedFile() : 0;
    const int framesPlanned = run.writer ? run.writer->FramesPlanned() : 0;
    run.fileDialog.reset();
    // The bitmap object goes with the writer, and whatever of the streams and the file it holds.
    run.writer.reset();
    AVIFileExit();
    // A caption left at "Press Esc to cancel" or "Frame n" would tell of a movie no longer made.
    setWindowTitle(CaptionBase);
    if (result != 0) {
        // A full disk or a name taken meanwhile is said as such; every other failure as before.
        const QString problem = MovieFileProblem(run.outputPath, opened, framesPlanned);
        MsgBox(problem.isEmpty() ? QStringLiteral("Could not open %1 for writing.").arg(run.outputPath) : problem,
               MsgButtons::Ok, MsgIcon::Information);
    } else if (!stopReason.isEmpty()) {
        // Without this the last "Frame ... saved." would read as if the movie were complete.
        lblStatus->setText(QStringLiteral("Movie stopped: ") + stopReason);
    }
    // No yield runs while the file is completed (a second or more for a long movie): clicks and
    // keys of that time wait in the queue. They are the movie's, taken as its yields take them
    // (the list focus follows the scroller), not changes that overwrite its end texts afterwards.
    DoEvents();
    RestoreWindow();
}

void fMain::Form_KeyUp(int keyCode, int) {
    // Esc also stops a list load that is under way, and a playback in the preview.
    if (keyCode == KeyCode::Escape) StopListLoad();
    if (keyCode == KeyCode::Escape) EndPlayback();
    // Esc cancels a running movie; outside a movie it has nothing to cancel.
    if (keyCode != KeyCode::Escape || !MovieRunning) return;
    CancelMovie();
}

void fMain::CancelMovie() {
    CancelRequested = true;
    setWindowTitle(CaptionBase);
    if (AviFile != 0) {
        AVIFileRelease(AviFile);
        AviFile = 0;
    }
    Busy = false;
    SetCommandsEnabled(true);
}
