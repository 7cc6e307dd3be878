// SPDX-License-Identifier: GPL-3.0-or-later
// Frames per second and bytes per frame of each compressor, on generated photo-like frames.
#include "Bench.h"

#include "movie/mAVIDecs.h"
#include "video/Compressors.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Times writing the same uncompressed frames through each compressor into an AVI file, with plain
// writes as the yardstick. A frame pairs a 40-byte bitmap header, passed once as the stream
// format, with the padded pixel rows passed for each picture. RunSize makes three frames, and
// WriteMovie or WriteBaseline cycles through them until the count is reached. At static
// initialisation a lambda also registers one case per compressor and size, which calls RunSize
// with that compressor's handler as the filter.
struct BenchFrame {
    std::vector<uint8_t> info;
    std::vector<uint8_t> bits;
};

// Stores the value low byte first, as bitmap headers need on any host: 1920 (0x780) becomes 80 07
// 00 00. The vector must already reach at + 4.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

// A smooth gradient with fine noise, roughly as hard to compress as a photograph.
BenchFrame MakeFrame(int width, int height, int seed) {
    BenchFrame f;
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16. At
    // 1920 and 6000 pixels no padding is added.
    const size_t stride = static_cast<size_t>((width * 3 + 3) & ~3);
    f.bits.assign(stride * static_cast<size_t>(height), 0);
    // Fills a BITMAPINFOHEADER by byte offset: size, width, height, one plane, 24 bits, image
    // size. Fields left at zero include the compression, which means plain RGB. A positive height
    // means the rows are stored bottom-up.
    f.info.assign(40, 0);
    Put32(f.info, 0, 40);
    Put32(f.info, 4, static_cast<uint32_t>(width));
    Put32(f.info, 8, static_cast<uint32_t>(height));
    f.info[12] = 1;
    f.info[14] = 24;
    Put32(f.info, 20, static_cast<uint32_t>(f.bits.size()));
    // The seed fixes the noise, so each run compresses identical pixels and its figures can be
    // compared with earlier ones.
    uint32_t random = 12345u + static_cast<uint32_t>(seed) * 7919u;
    for (int y = 0; y < height; ++y) {
        uint8_t* p = f.bits.data() + stride * static_cast<size_t>(y);
        for (int x = 0; x < width; ++x) {
            random = random * 1664525u + 1013904223u;
            // Takes bits from the top byte, since the low bits of such a generator repeat with
            // short periods. The result runs from -8 to 7.
            const int noise = static_cast<int>((random >> 24) & 15) - 8;
            const int base = (x * 180) / width + (y * 60) / height + seed * 5;
            // Without the clamp a dark pixel would wrap: base 0 with noise -8 would be stored as
            // 248. In the next channel 255 + 7 would wrap to 6.
            p[3 * x] = static_cast<uint8_t>(std::clamp(base + noise, 0, 255));
            p[3 * x + 1] = static_cast<uint8_t>(std::clamp(255 - base + noise, 0, 255));
            p[3 * x + 2] = static_cast<uint8_t>(std::clamp((x ^ y) % 64 + 90 + noise, 0, 255));
        }
    }
    return f;
}

struct Result {
    double seconds = 0;
    double bytesPerFrame = 0;
    bool ok = false;
};

// Returns ok as false when any open, setup or write call fails; the time and size are filled in
// even then, so callers must look at ok first. The frames must not be empty, since the first one
// supplies the format, and count must be above zero.
Result WriteMovie(const std::string& path, const vfw::Compressor& compressor,
                  const std::vector<BenchFrame>& frames, int count) {
    Result r;
    PAVIFILE file = 0;
    PAVISTREAM plain = 0;
    PAVISTREAM compressed = 0;
    AVI_STREAM_INFO info{};
    info.fccType = mmioStringToFOURCCA(streamtypeVIDEO, 0);
    // Rate over scale is the frame rate: 15 / 1 gives 15 frames a second.
    info.dwScale = 1;
    info.dwRate = 15;
    AVI_SAVE_OPTIONS options{};
    options.fccType = info.fccType;
    options.fccHandler = compressor.Handler;
    // The scale here is hundredths of the command line's 0 to 100, so this is quality 75.
    options.dwQuality = 7500;
    options.dwFlags = vfw::AVICOMPRESSF_VALID;
    const double start = BenchNow();
    // The chain stops at the first failure, so later handles stay 0 and the releases below can
    // tell which objects exist.
    bool ok = AVIFileOpen(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr) == 0 &&
              AVIFileCreateStreamA(file, &plain, &info) == 0 &&
              AVIMakeCompressedStream(&compressed, plain, &options, nullptr) == 0 &&
              AVIStreamSetFormat(compressed, 0, frames[0].info.data(),
                                 static_cast<int32_t>(frames[0].info.size())) == 0;
    for (int p = 0; ok && p < count; ++p) {
        const BenchFrame& f = frames[static_cast<size_t>(p) % frames.size()];
        ok = AVIStreamWrite(compressed, p, 1, f.bits.data(), static_cast<int32_t>(f.bits.size()),
                            AVIIF_KEYFRAME, nullptr, nullptr) == 0;
    }
    // The releases flush the compressor and write the index: part of the cost of a movie.
    if (plain != 0) AVIStreamRelease(plain);
    if (compressed != 0) AVIStreamRelease(compressed);
    if (file != 0) AVIFileRelease(file);
    AVIFileExit();
    r.seconds = BenchNow() - start;
    // The size is read only after the file is released, when the index is on disk. It covers the
    // whole file, so headers and index are shared out over the frames too.
    r.bytesPerFrame = static_cast<double>(QFile(QString::fromStdString(path)).size()) / count;
    r.ok = ok;
    return r;
}

// The same bytes through plain write calls: what the disk and page cache cost without the library.
double WriteBaseline(const std::string& path, const std::vector<BenchFrame>& frames, int count) {
    const double start = BenchNow();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return -1;
    for (int p = 0; p < count; ++p) {
        const BenchFrame& f = frames[static_cast<size_t>(p) % frames.size()];
        size_t done = 0;
        // write() may accept only part of a frame, so the loop goes on from the first byte not yet
        // taken.
        while (done < f.bits.size()) {
            const ssize_t n = ::write(fd, f.bits.data() + done, f.bits.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    return BenchNow() - start;
}

// One size, the write() baseline and every compressor whose handler starts with `only` (all for "").
void RunSize(int width, int height, int count, const std::string& only) {
    QTemporaryDir folder;
    std::vector<BenchFrame> frames;
    for (int i = 0; i < 3; ++i)
        frames.push_back(MakeFrame(width, height, i));
    // A megabyte is 1024 x 1024 bytes here: a 6000 x 4000 frame of 72,000,000 bytes counts as 68.7
    // MB.
    const double frameMB = static_cast<double>(frames[0].bits.size()) / (1024.0 * 1024.0);
    std::printf("%dx%d, 24 bits, %.1f MB a frame, %d frames\n", width, height, frameMB, count);
    AVIFileInit();

    if (only.empty()) {
        // Twice, so the second run meets the same warm page cache as the movies after it.
        const std::string baselinePath = folder.filePath("baseline.raw").toStdString();
        double baseline = 0;
        for (int run = 0; run < 2; ++run) {
            baseline = WriteBaseline(baselinePath, frames, count);
            QFile::remove(QString::fromStdString(baselinePath));
        }
        std::printf("  %-28s %8.1f frames/s  %8.0f MB/s\n", "write() of the rows", count / baseline,
                    count * frameMB / baseline);
    }

    for (const vfw::Compressor& c : vfw::AvailableCompressors()) {
        // The handler's four bytes in memory are its characters. Searching backwards from position
        // 0 can match only at the start, so this is a prefix test.
        if (std::string(reinterpret_cast<const char*>(&c.Handler), 4).rfind(only, 0) != 0) continue;
        const std::string path = folder.filePath("bench.avi").toStdString();
        const Result r = WriteMovie(path, c, frames, count);
        QFile::remove(QString::fromStdString(path));
        if (!r.ok) {
            std::printf("  %-28s failed\n", c.Name);
            continue;
        }
        std::printf("  %-28s %8.1f frames/s  %10.0f bytes/frame  (%5.1f%%)  peak %.0f MB\n", c.Name,
                    count / r.seconds, r.bytesPerFrame,
                    100.0 * r.bytesPerFrame / static_cast<double>(frames[0].bits.size()),
                    BenchPeakMegabytes());
        // Flushed per compressor, so finished results are visible while a slow one is still
        // running.
        std::fflush(stdout);
    }
}

// One by one too (avicodec.24mp.H264...), since the peak memory only tells something with one
// compressor per process.
struct SizeCase {
    const char* name;
    int width;
    int height;
    int count;
};
constexpr SizeCase FullHd{"1080p", 1920, 1080, 60};
constexpr SizeCase Camera24{"24mp", 6000, 4000, 8};
// Enough frames to fill every encoder's pipeline (frame threads, look-ahead): the peak memory of a
// long movie, which eight frames do not reach.
constexpr SizeCase Camera24Long{"24mp", 6000, 4000, 40};

[[maybe_unused]] const bool registered = [] {
    // The prefix keeps the two 24mp sizes apart: H264 gets avicodec.24mp.H264 with 8 frames and
    // avimemory.24mp.H264 with 40.
    const std::pair<const char*, SizeCase> runs[] = {
        {"avicodec.", FullHd}, {"avicodec.", Camera24}, {"avimemory.", Camera24Long}};
    for (const auto& [prefix, size] : runs) {
        const std::string dims = std::to_string(size.width) + "x" + std::to_string(size.height);
        for (const vfw::Compressor& c : vfw::AvailableCompressors()) {
            std::string handler(reinterpret_cast<const char*>(&c.Handler), 4);
            // Codes shorter than four characters are padded with spaces, which would end up in the
            // case name. The trimmed code still matches in RunSize because that compares prefixes.
            while (!handler.empty() && handler.back() == ' ')
                handler.pop_back();
            BenchCases().push_back(
                {std::string(prefix) + size.name + "." + handler,
                 std::string(c.Name) + ", " + dims + ", " + std::to_string(size.count) + " frames",
                 [size, handler] { RunSize(size.width, size.height, size.count, handler); }});
        }
    }
    return true;
}();

} // namespace

FB_BENCH("video.1080p", "AVIStreamWrite frames/s and bytes/frame per compressor, 1920x1080") {
    RunSize(FullHd.width, FullHd.height, FullHd.count, "");
}

FB_BENCH("video.24mp", "AVIStreamWrite frames/s and bytes/frame per compressor, 6000x4000") {
    RunSize(Camera24.width, Camera24.height, Camera24.count, "");
}
