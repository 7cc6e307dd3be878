// SPDX-License-Identifier: GPL-3.0-or-later
#include "MovieFrames.h"

#include "ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <cstdio>

namespace {

constexpr const char* CompleteMarker = ".complete";

// FB_MAKE_FRAMES, else make-frames.sh on PATH, else the team's shared tools folder.
QString FrameMaker() {
    const QString chosen = qEnvironmentVariable("FB_MAKE_FRAMES");
    if (!chosen.isEmpty()) return chosen;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("make-frames.sh"));
    if (!onPath.isEmpty()) return onPath;
    return QStringLiteral("/work/shared/tools/make-frames.sh");
}

QStringList Pictures(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("IMG_*.jpg")}, QDir::Files, QDir::Name);
}

} // namespace

QString MovieBenchCache() {
    const QString chosen = qEnvironmentVariable("FB_BENCH_DIR");
    if (!chosen.isEmpty()) return chosen;
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/flickbrook-bench");
}

QStringList MissingFrameTools() {
    QStringList missing;
    for (const char* tool : {"ffmpeg", "ffprobe", "convert", "cjpeg"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) missing << tool;
    if (!QFileInfo(FrameMaker()).isExecutable()) missing << FrameMaker();
    return missing;
}

QString CameraLikeFrames(int width, int height, int count) {
    const QString folder =
        MovieBenchCache() + QStringLiteral("/frames-%1x%2-%3").arg(width).arg(height).arg(count);
    QDir().mkpath(MovieBenchCache());
    // Two benchmarks started at once draw the folder once.
    QLockFile lock(folder + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.lock()) return {};
    if (QFile::exists(folder + '/' + CompleteMarker) && Pictures(folder).size() == count) return folder;

    const QStringList missing = MissingFrameTools();
    if (!missing.isEmpty()) {
        std::printf(
            "  the pictures need %s: scripts/install-deps.sh --bench installs them (FB_MAKE_FRAMES names "
            "make-frames.sh)\n",
            qPrintable(missing.join(QStringLiteral(", "))));
        return {};
    }
    // Whatever an interrupted run left is drawn again from the start.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    std::printf("  drawing %d camera-like pictures of %dx%d into %s\n", count, width, height,
                qPrintable(folder));
    std::fflush(stdout);
    const ChildRun made = RunChild({FrameMaker().toStdString(), folder.toStdString(), std::to_string(count),
                                    std::to_string(width), std::to_string(height)});
    if (!made.ok || Pictures(folder).size() != count) {
        std::printf("  make-frames.sh failed\n");
        return {};
    }
    QFile marker(folder + '/' + CompleteMarker);
    if (!marker.open(QIODevice::WriteOnly)) return {};
    std::printf("  (%.0f s)\n", made.seconds);
    return folder;
}

qint64 WarmUp(const QString& folder) {
    qint64 total = 0;
    for (const QString& name : Pictures(folder)) {
        QFile file(folder + '/' + name);
        if (!file.open(QIODevice::ReadOnly)) continue;
        for (QByteArray block = file.read(1 << 20); !block.isEmpty(); block = file.read(1 << 20))
            total += block.size();
    }
    return total;
}
