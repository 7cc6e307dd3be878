// SPDX-License-Identifier: GPL-3.0-or-later
// Playing the movie in the preview: the pictures shown a second against the frame rate asked for.
// Run it under a real display (QT_QPA_PLATFORM=xcb) for the window as the user sees it.
#include "Bench.h"
#include "BenchWindow.h"

#include "window/CheckList.h"
#include "window/PreviewImage.h"
#include "window/PreviewScrollBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Measures how well the preview keeps up with playback. BenchPlayback writes its pictures before
// starting the window, opens the folder, then plays the movie while a slot on PictureChanged
// stamps each picture shown. Those stamps give the rate, the longest gap and the dropped count.
void BenchPlayback(int width, int height, int count) {
    BenchWindow bench;
    WritePictures(bench.Pictures(), count, width, height, 8);
    bench.Start();
    fMain& w = bench.Window();
    w.chkErrorChecking->setChecked(false);
    w.cmdFileOpen_Click();
    w.txtFPS->setText("30");
    // Events left over from loading run here, before the slot below is connected, so they add no
    // stamps.
    QApplication::processEvents();

    std::vector<double> shownAt;
    QStringList statuses;
    QObject::connect(w.imgPreview, &PreviewImage::PictureChanged, w.imgPreview, [&] {
        shownAt.push_back(BenchNow());
        if (statuses.isEmpty() || statuses.back() != w.lblStatus->text()) statuses << w.lblStatus->text();
    });
    const double t0 = BenchNow();
    w.StartPlayback();
    // Playback needs the event loop, so this thread pumps it in slices of about 2 ms until the
    // window reports that it has stopped.
    while (w.Playing())
        QApplication::processEvents(QEventLoop::AllEvents, 2);
    const double elapsed = BenchNow() - t0;

    double longestGap = 0;
    for (size_t i = 1; i < shownAt.size(); ++i)
        longestGap = std::max(longestGap, shownAt[i] - shownAt[i - 1]);
    // Stamps bound intervals, so n of them span n - 1: 31 stamps over one second make 30 a second.
    // Fewer than two give 0.
    const double rate = shownAt.size() > 1 ? (shownAt.size() - 1) / (shownAt.back() - shownAt.front()) : 0;
    std::printf("  preview %dx%d, %d pictures at 30 a second: %zu shown in %.2f s = %.1f shown a second "
                "(the first was on show already), %zu dropped; longest gap %.0f ms; stopped at picture %d\n",
                w.imgPreview->width(), w.imgPreview->height(), count, shownAt.size(), elapsed, rate,
                static_cast<size_t>(count) - 1 - shownAt.size(), longestGap * 1e3, w.HScroll1->Value() + 1);
    // Shows the last two distinct texts; the max keeps the start at 0 when fewer were collected.
    std::printf("  status line while playing: %s\n",
                qPrintable(statuses.mid(std::max<qsizetype>(0, statuses.size() - 2)).join(" | ")));
    std::printf("  peak memory %.0f MB\n", BenchPeakMegabytes());
}
} // namespace

FB_BENCH("playback/1080p", "play 300 pictures of 1920 x 1080 in the preview at 30 a second") {
    BenchPlayback(1920, 1080, 300);
}

FB_BENCH("playback/24mp", "play 90 pictures of 6000 x 4000 in the preview at 30 a second") {
    BenchPlayback(6000, 4000, 90);
}
