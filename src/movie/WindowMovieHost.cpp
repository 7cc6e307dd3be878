// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/WindowMovieHost.h"

#include "movie/MovieFileType.h"
#include "movie/SurfacePreview.h"
#include "window/CheckList.h"
#include "window/LeftOutTip.h"
#include "window/PictureSurface.h"
#include "window/PreviewImage.h"
#include "window/PreviewScrollBar.h"
#include "window/RepaintThrottle.h"
#include "window/fMain.h"

#include <QLabel>

// Carries the progress of a movie loop into the main window and the user's wish to stop back to
// the loop. Each position is entered, shown in the list and scroller, and reported once its frame
// is written; the yields between let the window handle events, and StopRequested then reads the
// flags for Esc or a close. Pictures not used as themselves are collected on the way and listed at
// completion. The throttle is built from the window's widgets, so w_ must stay declared before
// paints_.
WindowMovieHost::WindowMovieHost(fMain& window, bool reverse, vfw::MovieContainer container)
    : w_(window), reverse_(reverse), container_(container),
      paints_(std::make_unique<RepaintThrottle>(std::initializer_list<QWidget*>{
          w_.lstDIBList, w_.HScroll1, w_.lblStatus, w_.lblPreview, w_.imgPreview})) {}

WindowMovieHost::~WindowMovieHost() = default;

int WindowMovieHost::EntryCount() const {
    return w_.lstDIBList->ListCount();
}

// The entry must exist, as the item is used unchecked; a yield can shorten the list, so compare
// with EntryCount() again after one.
QString WindowMovieHost::EntryPath(int entry) const {
    return w_.lstDIBList->item(entry)->text();
}

bool WindowMovieHost::IsMarked(int entry) const {
    return w_.lstDIBList->Selected(entry);
}

void WindowMovieHost::BeforeFirstBitmap() {
    w_.lstDIBList->SetListIndex(0);
    w_.setWindowTitle(w_.CaptionBase + QStringLiteral(" Press Esc to cancel movie creation"));
}

void WindowMovieHost::BeforeFrames(int count) {
    // Positions count from 0: 120 entries give a maximum of 119, and FrameWritten adds the 1 back
    // for its total.
    w_.HScroll1->SetMax(count - 1);
}

void WindowMovieHost::EnterPosition(int position) {
    w_.FrameIndex = position;
}

void WindowMovieHost::ShowPosition(int position) {
    paints_->BeforeYield();
    w_.lstDIBList->SetListIndex(position);
    // The scroller's change handling yields, and there the user may move the focus elsewhere.
    w_.HScroll1->SetValue(w_.lstDIBList->ListIndex());
}

void WindowMovieHost::FrameWritten(int p, bool surfaceIsCurrent) {
    // Goes by list position, not by frames written: 0, 5 and 10 renew the preview and restore the
    // caption, while 7 only puts "Frame 7" in the caption, as does every position while minimized.
    if (!w_.isMinimized() && p % 5 == 0) {
        // The surface holds this picture decoded already; a picture that did not decode leaves
        // the preview as it was.
        if (surfaceIsCurrent)
            w_.imgPreview->SetPicture(PreviewOfSurface(w_.pibjpg2bmp->Picture(), w_.imgPreview->ViewSize()));
        w_.imgPreview->Refresh();
        w_.setWindowTitle(w_.CaptionBase);
    } else {
        w_.setWindowTitle(QStringLiteral("Frame %1").arg(p));
    }
    const QString progress =
        QStringLiteral("Creating movie frame %1 of %2").arg(p).arg(w_.HScroll1->Max() + 1);
    if (!reverse_) {
        w_.lblStatus->setText(QStringLiteral("Esc=cancel.  Frame %1 saved.").arg(p));
        w_.lblStatus->repaint();
        w_.lblPreview->setText(progress);
    } else {
        w_.lblStatus->setText(QStringLiteral("Frame number %1 saved to video").arg(p));
        w_.lblPreview->setText(progress);
        w_.lblStatus->repaint();
    }
}

void WindowMovieHost::PictureNotDecoded(int position, const QString& reason) {
    notDecoded_.Add(EntryPath(position), reason);
}

void WindowMovieHost::PictureOfAnotherSize(int position, QSize picture, QSize first) {
    ofAnotherSize_.Add(EntryPath(position),
                       OtherSizeReason(picture.width(), picture.height(), first.width(), first.height()));
}

void WindowMovieHost::Yield() {
    paints_->BeforeYield();
    w_.DoEvents();
}

MovieStop WindowMovieHost::StopRequested() const {
    // A close outranks Esc: Now ends the loop before another picture is written, AfterPosition
    // lets the position under way finish.
    if (w_.ClosedDuringMovie) return MovieStop::Now;
    return w_.CancelRequested ? MovieStop::AfterPosition : MovieStop::None;
}

void WindowMovieHost::BeforeCompletion() {
    // An MP4 movie is not called an AVI file.
    const QString type = ContainerName(container_);
    w_.lblStatus->setText(type + QStringLiteral(" file is ready"));
    const QStringList notUsed = RepeatedFrameLines(notDecoded_) + OtherSizeLines(ofAnotherSize_);
    if (!notUsed.isEmpty()) ShowLeftOutTip(w_.lblStatus, QStringLiteral("Not in the movie as themselves:"), notUsed);
    w_.lblPreview->setText(type + QStringLiteral(" is ready"));
    w_.setWindowTitle(w_.CaptionBase);
}
