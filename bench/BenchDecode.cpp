// SPDX-License-Identifier: GPL-3.0-or-later
#include "Bench.h"

#include "pictures/PictureCodec.h"
#include "pictures/PictureReadAhead.h"
#include "pictures/TjHandle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// A camera-like picture: smooth light falling across the frame plus sensor-style noise, so the
// entropy decoder has about as much to do as with a real photograph.
QByteArray MakePhotoLikeJpeg(int width, int height, int quality) {
    // Three bytes a pixel without row padding, 72,000,000 bytes for 6000x4000.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    // The fixed seed repeats the same noise in every run, so timings of different runs concern the
    // same picture.
    std::mt19937 random(12345);
    std::normal_distribution<double> noise(0.0, 6.0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
            // The light grows from 60 at the top left to almost 220 at the bottom right.
            const double base = 60 + 120.0 * x / width + 40.0 * y / height;
            for (int c = 0; c < 3; ++c) {
                // The channels are scaled by 0.8, 0.95 and 1.1, and patches 97 pixels wide and 61
                // high add 0, 25 or 50. At x 200, y 100, channel 1 the sum is 2 + 1 + 1 = 4, which
                // leaves 1 and adds 25. The brightest corner can reach about 220 * 1.1 + 50 = 292,
                // hence the clamp before the cast to a byte.
                const double v = base * (0.8 + 0.15 * c) + 25 * ((x / 97 + y / 61 + c) % 3) + noise(random);
                p[c] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
            }
        }
    TjHandleUPtr compressor(tjInitCompress());
    // Starting from a null pointer makes TurboJPEG allocate the output itself. The buffer then
    // belongs to the caller, so it goes to an owner below, and the returned array holds a copy.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(compressor.get(), rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_420, quality,
                0);
    TjBufferUPtr owned(jpeg);
    return QByteArray(reinterpret_cast<const char*>(owned.get()), static_cast<qsizetype>(size));
}

// Gives the mean, not the median, and calls the body once more than `runs` says: 20 runs make 21
// calls, of which the first is not timed.
template <typename Body> double MillisecondsPerRun(int runs, Body body) {
    body(); // warm-up: buffers allocated, file in the page cache
    const double start = BenchNow();
    for (int i = 0; i < runs; ++i)
        body();
    return (BenchNow() - start) * 1000.0 / runs;
}

// The steps build on each other: the saving decode fills the picture that both bitmap saves write,
// and the save to a new file leaves behind the file that the in-place save rewrites.
void BenchPictureSize(int width, int height, int runs) {
    QTemporaryDir tmp;
    const QString jpegPath = tmp.path() + "/picture.jpg", bmpPath = tmp.path() + "/picture.bmp";
    const QByteArray jpeg = MakePhotoLikeJpeg(width, height, 90);
    QFile file(jpegPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size()) {
        std::printf("cannot write %s\n", qPrintable(jpegPath));
        return;
    }
    // Closing flushes what QFile still buffers, so the decodes below find the complete JPEG on
    // disk.
    file.close();
    const QSize view(846, 634);
    // Used for the printed line only; the decode below is given the view's size.
    const QSize scaled = ViewDecodeSize(QSize(width, height), view);
    std::printf("%dx%d, quality 90, %.1f MB\n", width, height, jpeg.size() / 1e6);
    std::printf("  view decode for 846x634 at %dx%d: %8.2f ms\n", scaled.width(), scaled.height(),
                MillisecondsPerRun(runs, [&] { LoadPictureForView(jpegPath, view); }));
    std::printf("  view decode at full size:          %8.2f ms\n",
                MillisecondsPerRun(runs, [&] { LoadPictureForView(jpegPath, QSize()); }));
    BitmapPicture picture;
    std::printf("  saving decode (BGR, bottom-up):    %8.2f ms\n",
                MillisecondsPerRun(runs, [&] { LoadPictureForSaving(jpegPath, picture); }));
    std::printf("  bitmap save, new file:             %8.2f ms\n", MillisecondsPerRun(runs, [&] {
                    // Without the removal every save after the first would be a rewrite of an
                    // existing file. Its time is part of the figure.
                    QFile::remove(bmpPath);
                    SavePictureAsBitmap(picture, bmpPath);
                }));
    std::printf("  bitmap save, in-place rewrite:     %8.2f ms\n",
                MillisecondsPerRun(runs, [&] { SavePictureAsBitmap(picture, bmpPath); }));
    // The peak belongs to the whole process, so it includes whatever other benchmarks ran before
    // this one.
    std::printf("  peak memory so far:                %8.1f MB\n", BenchPeakMegabytes());
}

} // namespace

FB_BENCH("decode/1920x1080", "view and saving decodes and the bitmap save of a 1920x1080 JPEG") {
    BenchPictureSize(1920, 1080, 20);
}

FB_BENCH("decode/6000x4000", "view and saving decodes and the bitmap save of a 6000x4000 JPEG") {
    BenchPictureSize(6000, 4000, 5);
}

namespace {

// Resident memory now and at its peak since ResetPeak, in megabytes.
double StatusMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    // A line reads like "VmRSS:   204800 kB". The number parser skips the blanks and stops at the
    // unit, and dividing by 1024 gives 200 MB. A field that is not found gives 0.
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024.0;
    return 0;
}

void ResetPeak() {
    // On Linux, writing 5 here sets the peak, VmHWM, back to the present resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// `count` pictures of the size: from FB_BENCH_FRAMES/WxH when it holds them (make-frames.sh),
// generated into `tmp` otherwise.
QStringList Pictures(int width, int height, int count, const QTemporaryDir& tmp) {
    // With the variable unset this path starts at the root of the file system, which is why the
    // test below asks for the variable as well as for enough names.
    const QDir frames(qEnvironmentVariable("FB_BENCH_FRAMES") + QStringLiteral("/%1x%2").arg(width).arg(height));
    QStringList names = frames.entryList({QStringLiteral("IMG_*.jpg")}, QDir::Files, QDir::Name);
    QStringList paths;
    if (!qEnvironmentVariableIsEmpty("FB_BENCH_FRAMES") && names.size() >= count) {
        for (int i = 0; i < count; ++i)
            paths << frames.filePath(names[i]);
        std::printf("  pictures from %s\n", qPrintable(frames.path()));
        return paths;
    }
    // One JPEG is encoded and written `count` times under different names, so each path is a file
    // of its own with equal content. If any write fails the list comes back empty, and the caller
    // stops.
    const QByteArray jpeg = MakePhotoLikeJpeg(width, height, 90);
    for (int i = 0; i < count; ++i) {
        paths << tmp.path() + QStringLiteral("/%1.jpg").arg(i);
        QFile file(paths.back());
        if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size()) return {};
    }
    return paths;
}

// Full-size decodes for saving, one after the other on this thread, against the same pictures taken
// in order from the read-ahead (its default budget and workers), as a frame loop would take them.
void BenchSavingReadAhead(int width, int height, int count) {
    // Declared here, not in Pictures, because the generated files must last until both
    // measurements are over.
    QTemporaryDir tmp;
    const QStringList paths = Pictures(width, height, count, tmp);
    if (paths.isEmpty()) return;
    BitmapPicture surface;
    LoadPictureForSaving(paths[0], surface); // warm-up: buffers and page cache
    for (const QString& path : paths)
        QFile(path).open(QIODevice::ReadOnly);

    // The peak is reset before the base is read, so the difference taken later is the growth
    // during this measurement alone.
    ResetPeak();
    double base = StatusMegabytes("VmRSS:");
    double t0 = BenchNow();
    for (const QString& path : paths)
        LoadPictureForSaving(path, surface);
    const double alone = BenchNow() - t0;
    const double alonePeak = StatusMegabytes("VmHWM:") - base;

    surface = {};
    ResetPeak();
    base = StatusMegabytes("VmRSS:");
    int handed = 0;
    t0 = BenchNow();
    {
        // The inner scope ends the read-ahead before the clock is read, so setting it up and
        // shutting it down both count. Its memory still shows afterwards, because VmHWM keeps the
        // highest value.
        PictureReadAhead readAhead;
        readAhead.ExpectForSaving(std::vector<QString>(paths.begin(), paths.end()));
        for (const QString& path : paths) {
            // A picture the read-ahead does not hand over is decoded here, so every path is
            // attempted either way and `handed` tells how much of the speed came from reading
            // ahead.
            if (readAhead.TakeForSaving(path, surface))
                ++handed;
            else
                LoadPictureForSaving(path, surface);
        }
    }
    const double ahead = BenchNow() - t0;
    const double aheadPeak = StatusMegabytes("VmHWM:") - base;
    std::printf("  %d pictures of %dx%d at full size\n", count, width, height);
    std::printf("  one thread: %6.1f pictures/s, %6.0f MB above the start at the peak\n", count / alone,
                alonePeak);
    // The factor is the time alone over the time read ahead: 3 s against 1 s prints 3.00 x.
    std::printf("  read ahead: %6.1f pictures/s (%.2f x), %6.0f MB above the start at the peak, %d of %d "
                "handed over\n",
                count / ahead, alone / ahead, aheadPeak, handed, count);
}

} // namespace

FB_BENCH("decode/readahead-1920x1080", "full-size decodes of 1920x1080 JPEGs, alone and read ahead in order") {
    BenchSavingReadAhead(1920, 1080, 60);
}

// Each decoded picture takes about 72 MB at three bytes a pixel, so the memory figures weigh far
// more here than at 1920x1080.
FB_BENCH("decode/readahead-6000x4000", "full-size decodes of 6000x4000 JPEGs, alone and read ahead in order") {
    BenchSavingReadAhead(6000, 4000, 40);
}
