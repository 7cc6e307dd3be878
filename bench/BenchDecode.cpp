#include "Bench.h"

#include "platform/PictureCodec.h"
#include "platform/TjHandle.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// A camera-like picture: smooth light falling across the frame plus sensor-style noise, so the
// entropy decoder has about as much to do as with a real photograph.
QByteArray MakePhotoLikeJpeg(int width, int height, int quality) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    std::mt19937 random(12345);
    std::normal_distribution<double> noise(0.0, 6.0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
            const double base = 60 + 120.0 * x / width + 40.0 * y / height;
            for (int c = 0; c < 3; ++c) {
                const double v = base * (0.8 + 0.15 * c) + 25 * ((x / 97 + y / 61 + c) % 3) + noise(random);
                p[c] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
            }
        }
    TjHandleUPtr compressor(tjInitCompress());
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(compressor.get(), rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_420, quality,
                0);
    TjBufferUPtr owned(jpeg);
    return QByteArray(reinterpret_cast<const char*>(owned.get()), static_cast<qsizetype>(size));
}

template <typename Body> double MillisecondsPerRun(int runs, Body body) {
    body(); // warm-up: buffers allocated, file in the page cache
    const double start = BenchNow();
    for (int i = 0; i < runs; ++i)
        body();
    return (BenchNow() - start) * 1000.0 / runs;
}

void BenchPictureSize(int width, int height, int runs) {
    QTemporaryDir tmp;
    const QString jpegPath = tmp.path() + "/picture.jpg", bmpPath = tmp.path() + "/picture.bmp";
    const QByteArray jpeg = MakePhotoLikeJpeg(width, height, 90);
    QFile file(jpegPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size()) {
        std::printf("cannot write %s\n", qPrintable(jpegPath));
        return;
    }
    file.close();
    const QSize view(846, 634);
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
                    QFile::remove(bmpPath);
                    SavePictureAsBitmap(picture, bmpPath);
                }));
    std::printf("  bitmap save, in-place rewrite:     %8.2f ms\n",
                MillisecondsPerRun(runs, [&] { SavePictureAsBitmap(picture, bmpPath); }));
    std::printf("  peak memory so far:                %8.1f MB\n", BenchPeakMegabytes());
}

} // namespace

FB_BENCH("decode/1920x1080", "view and saving decodes and the bitmap save of a 1920x1080 JPEG") {
    BenchPictureSize(1920, 1080, 20);
}

FB_BENCH("decode/6000x4000", "view and saving decodes and the bitmap save of a 6000x4000 JPEG") {
    BenchPictureSize(6000, 4000, 5);
}
