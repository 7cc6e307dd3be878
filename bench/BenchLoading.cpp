// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the list, validating while loading, and scrubbing the preview, on a real window.

#include "Bench.h"
#include "BenchWindow.h"

#include "platform/DirListing.h"
#include "platform/FileDialogService.h"
#include "pictures/PictureCodec.h"
#include "platform/DesktopServices.h"
#include "platform/Volumes.h"
#include "video/CompressionDialog.h"
#include "window/CheckList.h"
#include "window/FolderList.h"
#include "window/PreviewImage.h"
#include "window/PreviewScrollBar.h"
#include "window/fMain.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
// The decoder floor for one picture on show: decode at the preview's scale, stretch and paint.
double ShowOnce(fMain& w, const QString& path) {
    const double t0 = BenchNow();
    w.imgPreview->SetPicture(LoadPictureForView(path, w.imgPreview->size()));
    w.imgPreview->repaint();
    return BenchNow() - t0;
}

// Camera-sized pictures (4000 x 3000), a few distinct ones repeated.
constexpr int CameraWidth = 4000, CameraHeight = 3000, CameraKinds = 4;
} // namespace

// The longest stretch without the event loop turning, seen from a queued call that re-posts
// itself on every pass.
class LoopWatch {
public:
    LoopWatch() {
        since_.start();
        Post();
    }
    double LongestGapMs() const { return longest_; }
    int Passes() const { return passes_; }

private:
    void Post() {
        QMetaObject::invokeMethod(
            &anchor_,
            [this] {
                longest_ = std::max(longest_, static_cast<double>(since_.nsecsElapsed()) / 1e6);
                since_.restart();
                ++passes_;
                Post();
            },
            Qt::QueuedConnection);
    }
    QObject anchor_;
    QElapsedTimer since_;
    double longest_ = 0;
    int passes_ = 0;
};

FB_BENCH("loading/names-30000", "load 30,000 pictures without validation (names only)") {
    const int total = 30000;
    BenchWindow bench;
    // Only the first picture must decode, for the census; the others are never opened.
    WritePictures(bench.Pictures(), 1, 640, 480, 1);
    for (int i = 1; i < total; ++i)
        QFile(bench.Pictures() + '/' + BenchPictureName(i)).open(QIODevice::WriteOnly);
    bench.Start();
    fMain& w = bench.Window();
    w.chkErrorChecking->setChecked(false);

    // The floor: the directory listing alone, as loading walks it.
    double t0 = BenchNow();
    int listed = 0;
    QString name = Dir(bench.Pictures() + '/', DirAttr::Normal);
    const double firstName = BenchNow() - t0;
    for (; !name.isEmpty(); name = Dir())
        ++listed;
    const double listing = BenchNow() - t0;

    LoopWatch watch;
    t0 = BenchNow();
    w.cmdFileOpen_Click();
    const double loading = BenchNow() - t0;
    std::printf("  listing alone: %d names in %.3f s (%.1f ms until the first name)\n", listed, listing,
                firstName * 1e3);
    std::printf(
        "  loading: %d entries in %.3f s (%.1f us per picture, %.1f x the listing); longest gap between "
        "event-loop passes %.1f ms over %d passes; peak memory %.0f MB\n",
        w.lstDIBList->ListCount(), loading, loading * 1e6 / total, loading / listing, watch.LongestGapMs(),
        watch.Passes(), BenchPeakMegabytes());
}

FB_BENCH("loading/validate-120", "load 120 camera pictures (4000 x 3000) with validation") {
    const int total = 120;
    BenchWindow bench;
    WritePictures(bench.Pictures(), total, CameraWidth, CameraHeight, CameraKinds);
    bench.Start();
    fMain& w = bench.Window();
    w.chkErrorChecking->setChecked(true);
    const QSize decoded = w.LoadPreviewPicture(bench.Pictures() + '/' + BenchPictureName(0)).size();

    // The floor is taken before and after the load, so that both see the same machine.
    auto floorRun = [&] {
        double sum = 0;
        for (int i = 0; i < total; ++i)
            sum += ShowOnce(w, bench.Pictures() + '/' + BenchPictureName(i));
        return sum;
    };
    const double floorBefore = floorRun();
    LoopWatch watch;
    const double t0 = BenchNow();
    w.cmdFileOpen_Click();
    const double loading = BenchNow() - t0;
    const double floor = (floorBefore + floorRun()) / 2;
    std::printf("  decoded at %dx%d for a %dx%d preview\n", decoded.width(), decoded.height(),
                w.imgPreview->width(), w.imgPreview->height());
    std::printf("  decoder floor (decode + stretch + paint): %.2f ms per picture\n", floor * 1e3 / total);
    std::printf("  loading with validation: %d entries, %.2f ms per picture = %.2f x the floor; longest gap "
                "%.1f ms\n",
                w.lstDIBList->ListCount(), loading * 1e3 / total, loading / floor, watch.LongestGapMs());
}

FB_BENCH("scrub/steps-120", "step the preview scroller across 120 camera pictures (4000 x 3000)") {
    const int total = 120;
    BenchWindow bench;
    WritePictures(bench.Pictures(), total, CameraWidth, CameraHeight, CameraKinds);
    bench.Start();
    fMain& w = bench.Window();
    w.chkErrorChecking->setChecked(false);
    w.cmdFileOpen_Click();
    QApplication::processEvents();

    // Interleaved, so both see the same caches and machine load.
    std::vector<double> floors, steps;
    for (int round = 0; round < 3; ++round) {
        for (int v = 1; v < total; ++v) {
            floors.push_back(ShowOnce(w, w.PictureFiles[static_cast<size_t>(v)]));
            const double t0 = BenchNow();
            w.HScroll1->SetValue(v);
            steps.push_back(BenchNow() - t0);
        }
        w.HScroll1->SetValue(0);
    }
    double floorSum = 0, stepSum = 0;
    for (double f : floors)
        floorSum += f;
    for (double s : steps)
        stepSum += s;
    std::printf("  decoder floor (decode + stretch + paint): median %.2f ms\n", Median(floors) * 1e3);
    std::printf("  scroller step: median %.2f ms = %.3f x the floor (totals: %.3f x)\n", Median(steps) * 1e3,
                Median(steps) / Median(floors), stepSum / floorSum);
}

namespace {
// One scroller step as the user sees it: the change handling (which paints the preview in its
// yield) and the paints it leaves pending (the list's focus, the label).
double StepTo(fMain& w, int value) {
    const double t0 = BenchNow();
    w.HScroll1->SetValue(value);
    QApplication::processEvents();
    return BenchNow() - t0;
}

// Warm steps follow a pause in which the neighbours can be read ahead; cold steps jump to a
// picture far from the last one, which nothing can have read ahead.
void BenchScrubSteps(int width, int height) {
    const int total = 60;
    BenchWindow bench;
    WritePictures(bench.Pictures(), total, width, height, 8);
    bench.Start();
    fMain& w = bench.Window();
    w.chkErrorChecking->setChecked(false);
    w.cmdFileOpen_Click();
    QApplication::processEvents();
    auto pause = [] {
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < 600)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    };

    // Warm: forwards through the first pictures. Cold: jumps of eight pictures, forwards and then
    // back, to pictures that no earlier step shown or read ahead around.
    std::vector<double> floors, warm, cold;
    for (int v = 1; v < 20; ++v) {
        pause();
        warm.push_back(StepTo(w, v));
    }
    for (int start : {24, 28})
        for (int v = start; v < total; v += 8) {
            pause();
            cold.push_back(StepTo(w, v));
        }
    for (int v = 0; v < total; ++v)
        floors.push_back(ShowOnce(w, w.PictureFiles[static_cast<size_t>(v)]));
    std::printf("  decoder floor (decode + stretch + paint): median %.2f ms\n", Median(floors) * 1e3);
    std::printf("  warm step (after a pause on the previous picture): median %.2f ms\n", Median(warm) * 1e3);
    std::printf("  cold step (a jump to a distant picture): median %.2f ms\n", Median(cold) * 1e3);
    std::printf("  peak memory %.0f MB\n", BenchPeakMegabytes());
}
} // namespace

FB_BENCH("scrub/warm-cold-1080p", "warm and cold preview scroller steps on 1920 x 1080 pictures") {
    BenchScrubSteps(1920, 1080);
}

FB_BENCH("scrub/warm-cold-24mp", "warm and cold preview scroller steps on 6000 x 4000 pictures") {
    BenchScrubSteps(6000, 4000);
}
