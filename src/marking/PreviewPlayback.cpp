// SPDX-License-Identifier: GPL-3.0-or-later
// The movie played in the preview before it is made: nothing is written and no setting changes.
#include "window/fMain.h"

#include "folder/CaptureOrder.h"
#include "marking/PlaybackRun.h"
#include "movie/FrameRate.h"
#include "pictures/ExifTime.h"
#include "pictures/PictureReadAhead.h"
#include "pictures/PreviewPictures.h"
#include "window/CheckList.h"
#include "window/PreviewImage.h"
#include "window/PreviewScrollBar.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {
// Often enough to show each picture within a few milliseconds of its time at 30 a second.
constexpr int TickMilliseconds = 4;
// The status line is rewritten no more often than this.
constexpr double StatusSeconds = 0.5;

QString RateText(double reached, int wanted) {
    if (reached <= 0) return QStringLiteral("Playing at %1 pictures a second").arg(wanted);
    return QStringLiteral("Playing at %1 of %2 pictures a second").arg(reached, 0, 'f', 1).arg(wanted);
}
} // namespace

bool fMain::Playing() const {
    return playback_ != nullptr;
}

void fMain::imgPreview_DblClick() {
    TogglePlayback();
}

void fMain::TogglePlayback() {
    if (Playing())
        EndPlayback();
    else
        StartPlayback();
}

void fMain::StartPlayback() {
    // A load, a census or a movie owns the preview and the list meanwhile.
    if (Playing() || Busy || MovieRunning || !ListLoaded || lstDIBList->ListCount() == 0) return;
    const FrameRateReading rate = ReadFrameRate(txtFPS->text());
    if (rate.fault != FrameRateFault::None) {
        lblStatus->setText(FrameRateFaultMessage(rate.fault));
        return;
    }
    const int count = lstDIBList->ListCount();
    PlaybackOrder order([this](int position) { return lstDIBList->Selected(position); }, count,
                        HScroll1->Value(), chkReverse->isChecked());
    if (order.At(0) < 0) {
        lblStatus->setText(QStringLiteral("No picture is marked, so there is nothing to play"));
        return;
    }
    // Twice the workers, so that every worker has the next picture to start when it is done.
    const int ahead = std::max(8, 2 * Previews().ReadAhead().MaxWorkers());
    playback_ = std::make_unique<PlaybackRun>(std::move(order), rate.framesPerSecond, ahead);
    PlaybackRun& run = *playback_;
    run.statusBefore = lblStatus->text();
    if (run.order.At(0) == HScroll1->Value() && imgPreview->HasPicture()) run.schedule.StartShown();
    lblStatus->setText(RateText(0, rate.framesPerSecond));
    run.clock.start();
    ExpectPlayback(run);
    PlaybackTick();
    if (Playing()) playbackTimer_->start(TickMilliseconds);
}

void fMain::ExpectPlayback(PlaybackRun& run) {
    std::vector<int> wanted = run.Wanted();
    if (wanted == run.expected) return;
    std::vector<QString> paths;
    for (const int k : wanted)
        paths.push_back(PictureFiles[static_cast<size_t>(run.order.At(k))]);
    Previews().ExpectAhead(paths, imgPreview->ViewSize());
    run.expected = std::move(wanted);
}

void fMain::StopPlayback() {
    if (!Playing()) return;
    playbackTimer_->stop();
    const std::unique_ptr<PlaybackRun> run = std::move(playback_);
    lblStatus->setText(run->statusBefore);
    Previews().StopExpecting();
}

void fMain::EndPlayback() {
    if (!Playing()) return;
    StopPlayback();
    // Browsing goes on from the picture shown, with its neighbours read ahead again.
    if (!Busy)
        Guard(ErrorRule::GoOnSilently, [this] {
            Previews().ExpectAround(PictureFiles, HScroll1->Max() + 1, HScroll1->Value(), imgPreview->ViewSize());
        });
}

void fMain::PlaybackTick() {
    if (!Playing()) return;
    PlaybackRun& run = *playback_;
    const double seconds = static_cast<double>(run.clock.nsecsElapsed()) / 1e9;
    const QSize view = imgPreview->ViewSize();
    auto pathOf = [&](int k) {
        const int position = run.order.At(k);
        return position < 0 ? QString() : PictureFiles[static_cast<size_t>(position)];
    };
    // The picture the schedule settles on is the last one found ready: it is shown as found, not
    // looked up (and its file checked) a second time.
    int readyIndex = -1;
    QImage readyPicture;
    auto ready = [&](int k) {
        const QString path = pathOf(k);
        std::optional<QImage> picture = path.isEmpty() ? std::nullopt : Previews().Ready(path, view);
        if (!picture) return false;
        readyIndex = k;
        readyPicture = std::move(*picture);
        return true;
    };

    const int k = run.schedule.Next(seconds, ready);
    if (k >= 0) {
        if (k == readyIndex) imgPreview->SetPicture(readyPicture);
        // The scroller and the list follow; the scroller's change handling shows no picture of its
        // own for this move.
        PlaybackMoving = true;
        Guard(ErrorRule::GoOnSilently, [&] { HScroll1->SetValue(run.order.At(k)); });
        PlaybackMoving = false;
    }
    // The last picture shown, or the last one's time gone by: the playback stops at the picture shown.
    if (run.order.At(run.schedule.Shown() + 1) < 0 || run.order.At(run.schedule.Due()) < 0) {
        EndPlayback();
        return;
    }

    ExpectPlayback(run);
    if (seconds - run.statusShownAt >= StatusSeconds) {
        run.statusShownAt = seconds;
        // Measured over intervals, the rate wavers a little around the one asked for; more is not reached.
        lblStatus->setText(
            RateText(std::min<double>(run.schedule.Rate(seconds), run.framesPerSecond), run.framesPerSecond));
    }
}

QString fMain::PreviewToolTip() const {
    // Plain-text tooltips do not wrap: the lines are kept short.
    QString text = QStringLiteral(
        "Double-click the picture to play the marked pictures from this one as the movie will show them,\n"
        "or press Enter in the list or on the scroll bar; a double-click, Enter or Esc stops");
    const int v = HScroll1->Value();
    if (v < 0 || v >= PictureSlots || PictureFiles[static_cast<size_t>(v)].isEmpty()) return text;
    const std::optional<CaptureTime> time = ReadCaptureTime(PictureFiles[static_cast<size_t>(v)]);
    if (!time) return text + QStringLiteral("\nNo capture time");
    text += QStringLiteral("\nTaken ") + CaptureTimeText(*time);
    if (v == 0 || PictureFiles[static_cast<size_t>(v - 1)].isEmpty()) return text;
    const std::optional<CaptureTime> previous = ReadCaptureTime(PictureFiles[static_cast<size_t>(v - 1)]);
    if (!previous) return text + QStringLiteral(", the previous picture has no capture time");
    const int32_t offset = LocalUtcOffsetSeconds();
    const int64_t interval = time->UtcMicroseconds(offset) - previous->UtcMicroseconds(offset);
    if (interval == 0) return text + QStringLiteral(", at the same moment as the previous picture");
    return text + QStringLiteral(", %1 %2 the previous picture")
                      .arg(DurationText(interval),
                           interval > 0 ? QStringLiteral("after") : QStringLiteral("before"));
}
