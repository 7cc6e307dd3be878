// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdio>
#include <vector>

// Gives a benchmark a real main window whose folders all lie in a temporary tree, and fills that
// tree with pictures. The constructor builds the window without loading it, so callers write their
// pictures first and then call Start. WritePictures prefers prepared camera frames and otherwise
// repeats a few generated JPEGs.
BenchWindow::BenchWindow() {
    for (const char* sub : {"program", "temp", "pictures"})
        QDir(root_.path()).mkpath(sub);
    volumes_.paths = {QStringLiteral("/"), root_.path() + '/'};
    ProgramEnvironment env;
    env.programFolder = root_.path() + "/program";
    env.temp = root_.path() + "/temp";
    env.systemTemp = *env.temp;
    env.userConfigFolder = root_.path() + "/config";
    env.workingDirectory = Pictures();
    // The services are this object's own members, declared before window_ in the class, so they
    // are destroyed after the window that uses them.
    WindowServices services{messages_, inputs_, fileDialogs_, compression_, shell_, end_, volumes_};
    window_ = std::make_unique<fMain>(services, env);
}

void BenchWindow::Start() {
    window_->Load();
    QApplication::processEvents();
}

QString BenchPictureName(int i) {
    // Padding to five digits makes name order equal number order up to 99999.
    return QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QChar('0'));
}

QByteArray CameraJpeg(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<uint8_t>((x * 255 / width + seed * 13) & 255);
            // The XOR changes only the low five bits of the vertical gradient, in steps 7 pixels
            // wide, which adds edges to the smooth ramp.
            row[3 * x + 1] = static_cast<uint8_t>((y * 255 / height) ^ ((x / 7 + seed) & 31));
            row[3 * x + 2] = static_cast<uint8_t>(((x + y) / 3 + seed * 29) & 255);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

// Pictures made by make-frames.sh decode like camera files (generated gradients decode faster and
// hide the decoder's cost): FB_BENCH_FRAMES names a folder holding them in subfolders named for
// their size ("4000x3000/IMG_0001.jpg" ...). Copies `count` of them into `folder`, false when there
// are not enough.
namespace {
bool CopyCameraFrames(const QString& folder, int count, int width, int height) {
    const QString root = qEnvironmentVariable("FB_BENCH_FRAMES");
    if (root.isEmpty()) return false;
    const QDir source(root + QStringLiteral("/%1x%2").arg(width).arg(height));
    const QStringList names = source.entryList({QStringLiteral("IMG_*.jpg")}, QDir::Files, QDir::Name);
    if (names.size() < count) {
        std::printf("  %s holds %d pictures, %d wanted: generating them instead\n", qPrintable(source.path()),
                    static_cast<int>(names.size()), count);
        return false;
    }
    // Copies are renumbered from 0 in name order, whatever the source numbers were. QFile::copy
    // refuses to overwrite, so an existing target ends the copying with false.
    for (int i = 0; i < count; ++i)
        if (!QFile::copy(source.filePath(names[i]), folder + '/' + BenchPictureName(i))) return false;
    std::printf("  pictures from %s\n", qPrintable(source.path()));
    return true;
}
} // namespace

void WritePictures(const QString& folder, int count, int width, int height, int distinct) {
    // After a copy that failed halfway, the loop below rewrites every name from 0, and opening for
    // writing truncates what was copied.
    if (width && CopyCameraFrames(folder, count, width, height)) return;
    std::vector<QByteArray> kinds;
    for (int k = 0; k < distinct; ++k)
        kinds.push_back(width ? CameraJpeg(width, height, k) : QByteArray());
    for (int i = 0; i < count; ++i) {
        QFile f(folder + '/' + BenchPictureName(i));
        f.open(QIODevice::WriteOnly);
        // Kinds repeat in turn: with 8 of them, picture 9 gets kind 1. This path needs distinct to
        // be at least 1, or the remainder would divide by zero.
        f.write(kinds[static_cast<size_t>(i) % kinds.size()]);
    }
}
