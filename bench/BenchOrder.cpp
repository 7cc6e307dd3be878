// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a list in name order and in capture-time order, turn about, on a real window.
#include "Bench.h"
#include "BenchWindow.h"

#include "support/TestJpeg.h"
#include "window/CheckList.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <cstdio>
#include <vector>

namespace {
// A camera's file as far as loading sees it: the EXIF block first, with the times near its start,
// then 12 KB of further metadata (a thumbnail, a colour profile), then a small picture.
QByteArray CameraFileTakenAt(const QByteArray& picture, const QByteArray& clock) {
    QByteArray metadata("\xFF\xE2\x30\x02", 4);
    metadata.append(QByteArray(0x3000, 'm'));
    return WithSegment(WithSegment(picture, metadata),
                       ExifSegment(TakenAt(clock.constData(), "50", "+01:00")));
}

double LoadOnce(fMain& w, bool byTime) {
    w.chkCaptureOrder->setChecked(byTime);
    const double t0 = BenchNow();
    w.cmdFileOpen_Click();
    return BenchNow() - t0;
}
} // namespace

FB_BENCH("loading/order-32767",
         "load 32,767 pictures without validation, by name and by capture time, turn about") {
    const int total = 32767;
    BenchWindow bench;
    const QByteArray picture = CameraJpeg(160, 120, 1);
    // Taken in the reverse order of their names, so that every entry moves.
    const QDateTime start(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC);
    qint64 bytes = 0;
    for (int i = 0; i < total; ++i) {
        const QByteArray clock = start.addSecs(total - i).toString("yyyy:MM:dd HH:mm:ss").toLatin1();
        const QByteArray file = CameraFileTakenAt(picture, clock);
        bytes += file.size();
        QFile f(bench.Pictures() + '/' + BenchPictureName(i));
        f.open(QIODevice::WriteOnly);
        f.write(file);
    }
    bench.Start();
    fMain& w = bench.Window();
    w.chkErrorChecking->setChecked(false);
    std::printf("  %d files of %lld bytes each\n", total, static_cast<long long>(bytes / total));

    LoadOnce(w, false); // the page cache holds the files' first bytes for both sides from here on
    std::vector<double> byName, byTime;
    for (int round = 0; round < 3; ++round) {
        byName.push_back(LoadOnce(w, false));
        byTime.push_back(LoadOnce(w, true));
    }
    const bool ordered = w.lstDIBList->ListCount() == total &&
                         w.lstDIBList->item(0)->text().endsWith(BenchPictureName(total - 1));
    const double name = Median(byName), time = Median(byTime);
    std::printf("  by name: median %.3f s; by capture time: median %.3f s = %.1f %% more (%s)\n", name, time,
                (time / name - 1) * 100, ordered ? "ordered as taken" : "NOT ORDERED");
    std::printf("  rounds by name:");
    for (double t : byName)
        std::printf(" %.3f", t);
    std::printf("; by time:");
    for (double t : byTime)
        std::printf(" %.3f", t);
    std::printf("\n  peak memory %.0f MB\n", BenchPeakMegabytes());
}
