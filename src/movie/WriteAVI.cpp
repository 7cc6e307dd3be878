#include "window/fMain.h"

#include "bitmap/cDIB.h"
#include "dialogs/cFileDlg.h"
#include "movie/MovieRun.h"
#include "movie/SurfacePreview.h"
#include "movie/mAVIDecs.h"
#include "platform/NumberReading.h"
#include "window/CheckList.h"
#include "window/FolderList.h"
#include "window/KeyCodes.h"
#include "window/PictureSurface.h"
#include "window/PreviewImage.h"
#include "window/PreviewScrollBar.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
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
    SetCommandsEnabled(false);
    Busy = true;
    // An Esc pressed while no movie ran belongs to no movie.
    CancelRequested = false;

    MovieRun run;
    MovieEnd end = MovieEnd::CommonEnd;
    {
        RunningMovie running(MovieRunning);
        try {
            Guard(ErrorRule::AbandonCommand, [&] { end = MakeMovie(run); });
        } catch (const AbandonCommand& abandoned) {
            end = MovieEnd::CommonEnd;
            const QString name = QFileInfo(run.workingOn).fileName();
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
    const QString fpsText = txtFPS->text();
    if (!IsNumeric(fpsText)) {
        MsgBox(QStringLiteral("The Framerate must be a numeric value from 1 to 30"));
        txtFPS->setText(QStringLiteral("15"));
        return MovieEnd::Stopped;
    }
    const double fpsValue = Val(fpsText);
    if (!(fpsValue >= 1 && fpsValue <= 30)) {
        MsgBox(QStringLiteral("The Framerate must be a value from 1 to 30"));
        txtFPS->setText(QStringLiteral("15"));
        return MovieEnd::Stopped;
    }
    const int32_t fps = ToInt32(fpsValue);

    // The save dialog opens in the folder the folder list shows.
    run.fileDialog = std::make_unique<cFileDlg>([this] { return Dirlist->Path(); });
    run.fileDialog->SetDefaultExt(QStringLiteral("avi"));
    run.fileDialog->SetDlgTitle(QStringLiteral("Choose a filename to save AVI to..."));
    run.fileDialog->SetFilter(QStringLiteral("AVI Files|*.avi"));
    run.fileDialog->SetOwnerHwnd(hWnd());
    run.outputPath = QStringLiteral("TimeLapse.avi");
    QString fileTitle;
    if (!run.fileDialog->VBGetSaveFileName(run.outputPath, fileTitle)) return MovieEnd::Stopped;

    run.result =
        AVIFileOpen(&AviFile, QFile::encodeName(run.outputPath).constData(), OF_WRITE | OF_CREATE, nullptr);
    if (run.result != 0) return MovieEnd::CommonEnd;

    run.dib = std::make_unique<cDIB>(services_.messageBox, *lblFouteHB);
    if (lstDIBList->ListCount() == 0) {
        run.stopReason = QStringLiteral("there are no pictures in the list");
        return MovieEnd::CommonEnd;
    }
    lstDIBList->SetListIndex(0);
    setWindowTitle(CaptionBase + QStringLiteral(" Press Esc to cancel movie creation"));
    if (!ReadFrameBitmap(run, lstDIBList->Text())) {
        MsgBox(QStringLiteral("Could not load first bitmap file in list!"), MsgButtons::Ok,
               MsgIcon::Exclamation);
        return MovieEnd::CommonEnd;
    }

    if (!SetUpStreams(run, fps)) return MovieEnd::CommonEnd;

    int32_t framePosition = 0;
    const int count = lstDIBList->ListCount();
    HScroll1->SetMax(count - 1);
    const bool reverse = chkReverse->isChecked();
    for (int step = 0; step < count; ++step) {
        FrameIndex = reverse ? count - 1 - step : step;
        const int p = FrameIndex;
        // A folder change in one of the yields may have emptied the list under the loop.
        if (p >= lstDIBList->ListCount()) {
            run.stopReason = QStringLiteral("the picture list changed");
            return MovieEnd::CommonEnd;
        }
        run.workingOn.clear();
        lstDIBList->SetListIndex(p);
        HScroll1->SetValue(lstDIBList->ListIndex());
        // The scroller's change handling yields, so the list may have changed again; marks and the
        // marker are read afresh.
        if (p < lstDIBList->ListCount() && lstDIBList->Selected(p)) {
            const QString picture = lstDIBList->Text();
            ReadFrameBitmap(run, picture);
            if (lblFouteHB->text() != QStringLiteral("1")) {
                run.result = AVIStreamWrite(run.compressed, framePosition, 1, run.dib->PointerToBits(),
                                            run.dib->SizeImage(), AVIIF_KEYFRAME, nullptr, nullptr);
                if (run.result != 0) return MovieEnd::CommonEnd;
                ShowMovieProgress(run, p, reverse);
                DoEvents();
            }
            lblFouteHB->setText(QStringLiteral("0"));
            ++framePosition;
        }
        DoEvents();
        if (CancelRequested) {
            CancelRequested = false;
            run.workingOn.clear();
            // The position finished after the Esc may have named itself in the caption again.
            setWindowTitle(CaptionBase);
            ShutDown();
            return MovieEnd::Cancelled;
        }
    }

    lblStatus->setText(QStringLiteral("AVI file is ready"));
    lblPreview->setText(QStringLiteral("AVI is ready"));
    setWindowTitle(CaptionBase);
    // The file is complete only once its handles are gone: before anyone opens it.
    ReleaseMovieHandles(run);
    services_.shell.OpenDocument(run.outputPath);
    lblStatus->setText(QString());
    return MovieEnd::CommonEnd;
}

// Decodes a picture into the hidden surface, saves it as the temporary bitmap and reads that back.
// A picture that does not decode leaves the surface's previous picture, which is written again.
bool fMain::ReadFrameBitmap(MovieRun& run, const QString& picture) {
    run.workingOn = picture;
    const bool decoded = Guard(ErrorRule::AbandonCommand, [&] { pibjpg2bmp->LoadPicture(picture); });
    run.surfaceIsCurrent = decoded;
    // The first frame fixes the movie's size and format: nothing earlier may stand in for it.
    if (!decoded && !run.haveFirstBitmap) return false;
    run.workingOn = TempBitmapPath;
    pibjpg2bmp->SavePicture(TempBitmapPath);
    const bool read = run.dib->CreateFromFile(TempBitmapPath);
    run.workingOn.clear();
    if (read) run.haveFirstBitmap = true;
    return read;
}

bool fMain::SetUpStreams(MovieRun& run, int32_t fps) {
    AVI_STREAM_INFO streamInfo{};
    streamInfo.fccType = mmioStringToFOURCCA(streamtypeVIDEO, 0);
    streamInfo.fccHandler = 0;
    streamInfo.dwScale = 1;
    streamInfo.dwRate = static_cast<uint32_t>(fps);
    streamInfo.dwSuggestedBufferSize = static_cast<uint32_t>(run.dib->SizeImage());
    SetRect(&streamInfo.rcFrame, 0, 0, run.dib->Width(), run.dib->Height());
    run.result = AVIFileCreateStreamA(AviFile, &run.plain, &streamInfo);
    if (run.result != 0) return false;

    AVI_SAVE_OPTIONS options{};
    AVI_SAVE_OPTIONS* optionsPointer = &options;
    run.result =
        AVISaveOptions(hWnd(), ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE, 1, &run.plain, &optionsPointer);
    if (run.result != 1) {
        AVISaveOptionsFree(1, &optionsPointer);
        return false;
    }
    run.result = AVIMakeCompressedStream(&run.compressed, run.plain, &options, nullptr);
    if (run.result != 0) return false;
    run.result =
        AVIStreamSetFormat(run.compressed, 0, run.dib->PointerToBitmapInfo(), run.dib->SizeBitmapInfo());
    return run.result == 0;
}

void fMain::ShowMovieProgress(const MovieRun& run, int p, bool reverse) {
    if (!isMinimized() && p % 5 == 0) {
        // The surface holds this picture decoded already; a picture that did not decode leaves
        // the preview as it was.
        if (run.surfaceIsCurrent)
            imgPreview->SetPicture(PreviewOfSurface(pibjpg2bmp->Picture(), imgPreview->size()));
        imgPreview->Refresh();
        setWindowTitle(CaptionBase);
    } else {
        setWindowTitle(QStringLiteral("Frame %1").arg(p));
    }
    const QString progress = QStringLiteral("Creating movie frame %1 of %2").arg(p).arg(HScroll1->Max() + 1);
    if (!reverse) {
        lblStatus->setText(QStringLiteral("Esc=cancel.  Frame %1 saved.").arg(p));
        lblStatus->repaint();
        lblPreview->setText(progress);
    } else {
        lblStatus->setText(QStringLiteral("Frame number %1 saved to video").arg(p));
        lblPreview->setText(progress);
        lblStatus->repaint();
    }
}

void fMain::ReleaseMovieHandles(MovieRun& run) {
    if (run.plain != 0) AVIStreamRelease(run.plain);
    run.plain = 0;
    if (run.compressed != 0) AVIStreamRelease(run.compressed);
    run.compressed = 0;
    if (AviFile != 0) AVIFileRelease(AviFile);
    AviFile = 0;
}

void fMain::MovieCommonEnd(MovieRun& run) {
    run.fileDialog.reset();
    run.dib.reset();
    ReleaseMovieHandles(run);
    AVIFileExit();
    // A caption left at "Press Esc to cancel" or "Frame n" would tell of a movie no longer made.
    setWindowTitle(CaptionBase);
    if (run.result != 0) {
        MsgBox(QStringLiteral("Could not open %1 for writing.").arg(run.outputPath), MsgButtons::Ok,
               MsgIcon::Information);
    } else if (!run.stopReason.isEmpty()) {
        // Without this the last "Frame ... saved." would read as if the movie were complete.
        lblStatus->setText(QStringLiteral("Movie stopped: ") + run.stopReason);
    }
    RestoreWindow();
}

void fMain::Form_KeyUp(int keyCode, int) {
    // Esc also stops a list load that is under way.
    if (keyCode == KeyCode::Escape) StopListLoad();
    // Esc cancels a running movie; outside a movie it has nothing to cancel.
    if (keyCode != KeyCode::Escape || !MovieRunning) return;
    CancelRequested = true;
    setWindowTitle(CaptionBase);
    if (AviFile != 0) {
        AVIFileRelease(AviFile);
        AviFile = 0;
    }
    Busy = false;
    SetCommandsEnabled(true);
}
