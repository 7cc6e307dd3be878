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

// Written only after all pictures are there, so its presence tells a finished folder from an
// interrupted one.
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

// The default look keeps the folder name the benchmarks have always used.
QString FolderName(int width, int height, int count, const PictureLook& look) {
    QString name = QStringLiteral("frames-%1x%2-%3").arg(width).arg(height).arg(count);
    // Other looks add to the name, so each keeps its own cached folder: noise 3 over Dune.jpg
    // gives "frames-1920x1080-60-noise3-Dune" for 60 pictures.
    if (look == PictureLook{}) return name;
    name += QStringLiteral("-noise%1").arg(look.noise);
    if (!look.source.isEmpty()) name += '-' + QFileInfo(look.source).completeBaseName();
    return name;
}

} // namespace

// FB_BENCH_SOURCE comes first, then the Dune photograph if it is installed; otherwise the source
// stays empty, which means the synthetic scene.
PictureLook RealisticLook() {
    PictureLook look;
    look.noise = 3;
    look.source = qEnvironmentVariable("FB_BENCH_SOURCE");
    const QString dune = QStringLiteral("/usr/share/backgrounds/mate/nature/Dune.jpg");
    if (look.source.isEmpty() && QFileInfo::exists(dune)) look.source = dune;
    return look;
}

PictureLook BenchLook() {
    return qEnvironmentVariable("FB_BENCH_LOOK") == QStringLiteral("realistic") ? RealisticLook() : PictureLook{};
}

QString Describe(const PictureLook& look) {
    return QStringLiteral("noise %1 over %2")
        .arg(look.noise)
        .arg(look.source.isEmpty() ? QStringLiteral("the synthetic scene") : look.source);
}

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
    // FrameMaker's last resort is a fixed path that may not exist, so the script is checked as
    // well as the tools on PATH.
    if (!QFileInfo(FrameMaker()).isExecutable()) missing << FrameMaker();
    return missing;
}

// Returns a folder holding exactly `count` pictures, or an empty string on any failure. Under the
// lock it first looks for a finished folder and otherwise checks the tools, clears the folder,
// runs the script, counts the pictures and writes the marker.
QString CameraLikeFrames(int width, int height, int count, const PictureLook& look) {
    const QString folder = MovieBenchCache() + '/' + FolderName(width, height, count, look);
    QDir().mkpath(MovieBenchCache());
    // Two benchmarks started at once draw the folder once.
    QLockFile lock(folder + QStringLiteral(".lock"));
    // QLockFile by default treats a lock as stale after 30 seconds, and drawing can take longer.
    // With 0, age alone never lets a second benchmark in.
    lock.setStaleLockTime(0);
    if (!lock.lock()) return {};
    // This check has to come after the lock: a benchmark that waited for another finds the
    // pictures the other has just drawn. The count catches a folder that lost some since.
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
    std::printf("  drawing %d camera-like pictures of %dx%d (%s) into %s\n", count, width, height,
                qPrintable(Describe(look)), qPrintable(folder));
    // The child writes to the same output, so buffered text would otherwise appear after the
    // script's.
    std::fflush(stdout);
    // The look goes to make-frames.sh in its environment, through env(1): no shell.
    std::vector<std::string> command = {"env", "NOISE=" + std::to_string(look.noise)};
    if (!look.source.isEmpty()) command.push_back("SOURCE=" + look.source.toStdString());
    // The script takes these by position: folder, count, width, height. They follow the NAME=value
    // words because env runs the first word without an equals sign as the program.
    for (const std::string& argument : {FrameMaker().toStdString(), folder.toStdString(), std::to_string(count),
                                        std::to_string(width), std::to_string(height)})
        command.push_back(argument);
    const ChildRun made = RunChild(command);
    // Exit status 0 isn't enough; the folder must also hold the number of pictures asked for.
    if (!made.ok || Pictures(folder).size() != count) {
        std::printf("  make-frames.sh failed\n");
        return {};
    }
    // Must stay the last step, since the next call trusts the folder once this file exists.
    QFile marker(folder + '/' + CompleteMarker);
    if (!marker.open(QIODevice::WriteOnly)) return {};
    std::printf("  (%.0f s)\n", made.seconds);
    return folder;
}

// Reads every picture to its end so that the system's file cache holds them and a timed run waits
// less for the disk. Returns the bytes read; a file that won't open is skipped and adds nothing.
qint64 WarmUp(const QString& folder) {
    qint64 total = 0;
    for (const QString& name : Pictures(folder)) {
        QFile file(folder + '/' + name);
        if (!file.open(QIODevice::ReadOnly)) continue;
        // Blocks of 1 MiB are enough, as the data itself is thrown away. An empty block means the
        // end of the file or a read error, and both end the loop.
        for (QByteArray block = file.read(1 << 20); !block.isEmpty(); block = file.read(1 << 20))
            total += block.size();
    }
    return total;
}
