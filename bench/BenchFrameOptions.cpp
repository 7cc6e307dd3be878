// SPDX-License-Identifier: GPL-3.0-or-later
// What the frame-size and flicker choices cost per frame: a Motion JPEG movie of camera-like
// 24-megapixel pictures at their own size and fitted within 1920 x 1080, each with and without
// flicker smoothing, beside the ffmpeg command line on the same folder in the same run at equal
// settings (the same quantiser, the same area downscale to the same size, deflicker over the same
// nine frames), each run in a process of its own, the sides taking turns, the median of three. The
// processor time a frame takes is given beside the wall time: on a shared machine it varies less.
//
//   flickbrook_bench frameoptions.24mp   60 pictures of 6000 x 4000
//   flickbrook_bench frameoptions.small  50 pictures of 1600 x 1200 into 1280 x 720 (a quick check)
//   FB_BENCH_RUNS=1, FB_BENCH_DIR as for the movie benchmark
#include "Bench.h"
#include "ChildProcess.h"
#include "MovieCommandRun.h"
#include "MovieBenchRuns.h"
#include "MovieFrames.h"
#include "MoviePeers.h"
#include "MovieStats.h"

#include "movie/FrameGain.h"
#include "movie/PictureLevels.h"
#include "video/AviRecords.h"
#include "video/FrameSizeFit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Size {
    const char* label;
    int width;
    int height;
    int count;
    FrameSizeFit fit;
};

// One way of making the movie, ours and ffmpeg's.
struct Variant {
    const char* name;
    bool scaled;
    bool smoothed;
    QStringList filters; // ffmpeg's -vf, in the order ours works: smoothing at full size, then the fit
    std::vector<double> oursFps = {}, theirsFps = {}, oursPeak = {}, theirsPeak = {}, oursCpu = {},
                        theirsCpu = {};
    bool failed = false;
};

const MoviePeer& MotionJpeg() {
    for (const MoviePeer& peer : MoviePeers())
        if (QByteArray(peer.handler) == "MJPG") return peer;
    return MoviePeers().front();
}

// The parts of smoothing alone, in this process: the small decode each picture gets ahead of its
// turn, and the gain put into a full frame.
void TimeSmoothingParts(const QString& folder, const Size& size) {
    DecodedPictureLevels levels;
    const double start = BenchNow();
    for (int i = 1; i <= size.count; ++i)
        levels.Measure(folder + QStringLiteral("/IMG_%1.jpg").arg(i, 4, 10, QChar('0')));
    const double measure = (BenchNow() - start) / size.count;

    const int stride = (size.width * 3 + 3) & ~3;
    std::vector<uint8_t> frame(static_cast<size_t>(stride) * size.height);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
    constexpr int Rounds = 10;
    const double gainStart = BenchNow();
    for (int i = 0; i < Rounds; ++i)
        ApplyFrameGain(frame.data(), size.width, size.height, stride, i % 2 == 0 ? 1.1 : 0.9);
    const double gain = (BenchNow() - gainStart) / Rounds;
    std::printf("  smoothing's parts in this process: the small decode %.1f ms a picture, the gain %.1f ms a "
                "frame of %dx%d\n",
                measure * 1000, gain * 1000, size.width, size.height);
}

// `cpu` and `baseCpu`: processor milliseconds a frame, which a busy machine changes far less than
// the wall time.
void PrintRow(const char* who, const char* name, double fps, double peak, double baseFps, double cpu,
              double baseCpu) {
    const double perFrame = fps > 0 ? 1000 / fps : 0;
    const double cost = fps > 0 && baseFps > 0 ? perFrame - 1000 / baseFps : 0;
    std::printf("| %s | %s | %.2f | %.0f | %.0f | %+.0f | %.0f | %+.0f |\n", who, name, fps, peak, perFrame,
                cost, cpu, cpu - baseCpu);
}

void CompareFrameOptions(const Size& size) {
    const QString folder = CameraLikeFrames(size.width, size.height, size.count);
    if (folder.isEmpty()) return;
    WarmUp(folder);
    const QString work =
        MovieBenchCache() + QStringLiteral("/frameoptions-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(work);
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = MovieBenchCache() + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    const vfw::FrameSize fitted = vfw::FitFrameSize({size.width, size.height}, size.fit);
    const QString scale = QStringLiteral("scale=%1:%2:flags=area").arg(fitted.width).arg(fitted.height);
    const QString deflicker = QStringLiteral("deflicker=size=9");
    std::vector<Variant> variants = {
        {"pictures' size", false, false, {}},
        {"pictures' size, smoothed", false, true, {deflicker}},
        {"fitted", true, false, {scale}},
        {"fitted, smoothed", true, true, {deflicker, scale}},
    };
    std::printf("  %d pictures of %dx%d in %s; fitted: %dx%d\n", size.count, size.width, size.height,
                qPrintable(folder), fitted.width, fitted.height);
    std::fflush(stdout);

    const MoviePeer& peer = MotionJpeg();
    const QString ours = work + QStringLiteral("/ours.avi");
    const QString theirs = work + QStringLiteral("/ffmpeg.avi");
    int quantiser = 0;
    for (int run = 0; run < MovieBenchRuns(); ++run) {
        for (Variant& v : variants) {
            CompressionChoice choice;
            choice.fccHandler = vfw::MakeFourCC("MJPG");
            choice.frameSize = v.scaled ? size.fit : FrameSizeFit::SameAsPictures;
            choice.smoothFlicker = v.smoothed;
            ::sync();
            const MovieCommandChild child = RunMovieCommandInChild(folder, ours, choice, work + "/window");
            for (const QString& problem : child.result.problems)
                std::printf("    ours, %s: %s\n", v.name, qPrintable(problem));
            v.failed = v.failed || !child.result.ok;
            v.oursFps.push_back(child.result.seconds > 0 ? size.count / child.result.seconds : 0);
            v.oursPeak.push_back(child.peakMegabytes);
            v.oursCpu.push_back(child.cpuSeconds * 1000 / size.count);
            // ffmpeg's quantiser is the one that gives our bytes per frame at the pictures' size.
            if (quantiser == 0) {
                const int sample = std::min(size.count, 30);
                quantiser = MatchQuantiserByBytes(peer, folder, ReadMovieStats(ours).MeanBytes(sample),
                                                  sample, work + QStringLiteral("/match.avi"), 5);
            }
            QFile::remove(ours);

            QStringList codec = peer.codec;
            if (!v.filters.isEmpty()) codec << QStringLiteral("-vf") << v.filters.join(',');
            codec << QStringLiteral("-q:v") << QString::number(quantiser);
            ::sync();
            const ChildRun tool = RunChild(FfmpegCommand(folder, codec, theirs));
            v.failed = v.failed || !tool.ok;
            v.theirsFps.push_back(tool.ok && tool.seconds > 0 ? size.count / tool.seconds : 0);
            v.theirsPeak.push_back(tool.peakMegabytes);
            v.theirsCpu.push_back(tool.cpuSeconds * 1000 / size.count);
            QFile::remove(theirs);
        }
    }
    QDir(work).removeRecursively();

    std::printf(
        "\nMotion JPEG, %s, median of %d (ffmpeg at -q:v %d; filters: `%s`, `%s`); cost: milliseconds a "
        "frame beyond the movie at the pictures' size without smoothing:\n\n",
        size.label, MovieBenchRuns(), quantiser, qPrintable(scale), qPrintable(deflicker));
    std::printf("| who | movie | frames/s | peak MB | ms/frame | cost ms/frame | CPU ms/frame | CPU cost |\n"
                "|---|---|---|---|---|---|---|---|\n");
    const double oursBase = Median(variants.front().oursFps), theirsBase = Median(variants.front().theirsFps);
    const double oursCpu = Median(variants.front().oursCpu), theirsCpu = Median(variants.front().theirsCpu);
    for (const Variant& v : variants)
        PrintRow("ours", v.name, Median(v.oursFps), Median(v.oursPeak), oursBase, Median(v.oursCpu), oursCpu);
    for (const Variant& v : variants)
        PrintRow("ffmpeg", v.name, Median(v.theirsFps), Median(v.theirsPeak), theirsBase, Median(v.theirsCpu),
                 theirsCpu);
    for (const Variant& v : variants) {
        const double o = Median(v.oursFps), t = Median(v.theirsFps);
        std::printf("  %s: ours / ffmpeg's frames per second %.2f%s\n", v.name, t > 0 ? o / t : 0.0,
                    v.failed ? " (a run failed)" : "");
    }
    TimeSmoothingParts(folder, size);
    std::fflush(stdout);
}

} // namespace

FB_BENCH("frameoptions.24mp", "frame size and flicker smoothing, 60 pictures of 6000x4000 into 1920x1080, "
                              "Motion JPEG, beside ffmpeg's scale and deflicker") {
    CompareFrameOptions({"24 MP into 1080p", 6000, 4000, 60, FrameSizeFit::Fit1920x1080});
}

FB_BENCH("frameoptions.small", "the same, 50 pictures of 1600x1200 into 1280x720 (a quick check)") {
    CompareFrameOptions({"1600x1200 into 720p", 1600, 1200, 50, FrameSizeFit::Fit1280x720});
}
