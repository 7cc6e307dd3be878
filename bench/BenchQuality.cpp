// SPDX-License-Identifier: GPL-3.0-or-later
// Rate and quality of the lossy compressors beside ffmpeg's: on a time-lapse-like folder (noise 3
// over a real photograph), our movies at several qualities and ffmpeg's at a range of its own
// settings with the same key-frame interval, each judged in RGB against the pictures as the
// program decodes them. For each of ours: bytes a frame, PSNR, SSIM, the colour bias, and ffmpeg's
// bytes at the same PSNR (from its curve), whose ratio is the figure that counts.
//
//   flickbrook_bench quality.1080p    120 pictures at 1920x1080
//   flickbrook_bench quality.24mp     60 pictures at 6000x4000
//   flickbrook_bench quality.small    30 pictures at 640x480 (a quick check of the benchmark)
//   FB_BENCH_CODECS=H264,XVID         only these compressors
//   FB_BENCH_SOURCE=photo.jpg         another photograph as the scene
//   FB_BENCH_QUALITIES=50,75,90       our qualities (the command line's 0 to 100)
#include "Bench.h"
#include "ChildProcess.h"
#include "MovieBenchRuns.h"
#include "MovieFrames.h"
#include "MoviePeers.h"
#include "MovieQuality.h"

#include "video/CompressionDialog.h"
#include "video/Compressors.h"
#include "video/EncoderSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

struct QualityCodec {
    const char* handler;
    const char* name;
    const char* ours;       // --compressor
    QStringList peer;       // ffmpeg's options before the one that sets its quality
    const char* peerOption; // -crf or -q:v
    std::vector<double> peerSettings;
    // ffmpeg's setting for one of our qualities (0 to 100), where the two have one: measured
    // too, so that the curve is exact where ours falls.
    double (*sameSetting)(int quality) = nullptr;
};

double RateFactorOf(int quality) {
    return vfw::RateFactorFromQuality(static_cast<uint32_t>(quality * 100));
}

double QuantiserOf(int quality) {
    return vfw::QuantiserFromQuality(static_cast<uint32_t>(quality * 100));
}

QString Interval() {
    return QString::number(vfw::DefaultKeyFrameInterval(AVRational{15, 1}));
}

const std::vector<QualityCodec>& Codecs() {
    static const std::vector<QualityCodec> codecs = {
        {"H264",
         "H.264",
         "h264",
         {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-preset", "veryfast", "-bf", "0", "-g", Interval()},
         "-crf",
         {14, 17, 20, 23, 26, 29, 32, 36},
         RateFactorOf},
        {"XVID",
         "MPEG-4",
         "mpeg4",
         {"-c:v", "mpeg4", "-pix_fmt", "yuv420p", "-bf", "0", "-g", Interval()},
         "-q:v",
         {2, 3, 4, 5, 7, 9, 12, 16, 22},
         QuantiserOf},
        {"MJPG", "Motion JPEG", "mjpeg", {"-c:v", "mjpeg", "-pix_fmt", "yuvj420p"}, "-q:v", {2, 3, 4, 5, 7, 9, 12, 16}},
    };
    return codecs;
}

bool Wanted(const QualityCodec& codec) {
    const QString wanted = qEnvironmentVariable("FB_BENCH_CODECS");
    return wanted.isEmpty() || wanted.split(',').contains(QString::fromLatin1(codec.handler));
}

std::vector<int> OurQualities() {
    std::vector<int> qualities;
    for (const QString& q : qEnvironmentVariable("FB_BENCH_QUALITIES").split(',', Qt::SkipEmptyParts))
        qualities.push_back(q.toInt());
    if (qualities.empty()) qualities = {50, CompressionChoice{}.quality / 100, 90};
    return qualities;
}

struct Point {
    double setting = 0;
    MovieQuality quality;
    double seconds = 0;
};

void PrintPoint(const char* who, const char* option, const Point& p) {
    const MovieQuality& q = p.quality;
    if (!q.error.isEmpty()) {
        std::printf("    %-6s %s %-5g failed: %s\n", who, option, p.setting, qPrintable(q.error));
        return;
    }
    std::printf("    %-6s %s %-5g %9.1f KB/frame  PSNR %6.2f dB  SSIM %.4f  bias R %+.2f G %+.2f B %+.2f  "
                "(%d frames, %.1f s)\n",
                who, option, p.setting, q.BytesPerFrame() / 1024, q.psnr, q.ssim, q.bias[0], q.bias[1], q.bias[2],
                q.frames, p.seconds);
    std::fflush(stdout);
}

// The peer's bytes a frame at `psnr`, between the two settings that enclose it (bytes taken as
// exponential in PSNR there); none outside its curve.
std::optional<double> PeerBytesAt(const std::vector<Point>& peer, double psnr) {
    std::vector<const Point*> curve;
    for (const Point& p : peer)
        if (p.quality.error.isEmpty()) curve.push_back(&p);
    std::sort(curve.begin(), curve.end(),
              [](const Point* a, const Point* b) { return a->quality.psnr < b->quality.psnr; });
    for (size_t i = 0; i + 1 < curve.size(); ++i) {
        const MovieQuality& low = curve[i]->quality;
        const MovieQuality& high = curve[i + 1]->quality;
        if (psnr < low.psnr || psnr > high.psnr || high.psnr <= low.psnr) continue;
        const double t = (psnr - low.psnr) / (high.psnr - low.psnr);
        return std::exp(std::log(low.BytesPerFrame()) + t * (std::log(high.BytesPerFrame()) - std::log(low.BytesPerFrame())));
    }
    return std::nullopt;
}

struct Row {
    QString size;
    const QualityCodec* codec;
    Point ours;
    std::optional<double> peerBytes;
};

std::vector<Row>& Rows() {
    static std::vector<Row> rows;
    return rows;
}

void PrintTable() {
    std::printf("\nRate and quality at equal PSNR (RGB, against the pictures as decoded), key frame every %s "
                "frames on both sides; ratio = our bytes / ffmpeg's at our PSNR:\n\n"
                "| size | movie | our quality | KB/frame | PSNR dB | SSIM | bias R / G / B | ffmpeg KB/frame at "
                "that PSNR | ratio |\n|---|---|---|---|---|---|---|---|---|\n",
                qPrintable(Interval()));
    for (const Row& r : Rows()) {
        const MovieQuality& q = r.ours.quality;
        if (!q.error.isEmpty()) continue;
        std::printf("| %s | %s | %g | %.1f | %.2f | %.4f | %+.2f / %+.2f / %+.2f |", qPrintable(r.size), r.codec->name,
                    r.ours.setting, q.BytesPerFrame() / 1024, q.psnr, q.ssim, q.bias[0], q.bias[1], q.bias[2]);
        if (r.peerBytes)
            std::printf(" %.1f | %.2f |\n", *r.peerBytes / 1024, q.BytesPerFrame() / *r.peerBytes);
        else
            std::printf(" outside ffmpeg's curve | - |\n");
    }
    std::fflush(stdout);
}

void MeasureRateAndQuality(const char* label, int width, int height, int count) {
    const PictureLook look = RealisticLook();
    const QString folder = CameraLikeFrames(width, height, count, look);
    if (folder.isEmpty()) return;
    QStringList pictures;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("IMG_*.jpg")}, QDir::Files, QDir::Name))
        pictures << folder + '/' + name;
    const QString work = MovieBenchCache() + QStringLiteral("/quality-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(work);
    const QString movie = work + QStringLiteral("/movie.avi");
    std::printf("  %d pictures of %dx%d (%s) in %s\n", count, width, height, qPrintable(Describe(look)),
                qPrintable(folder));

    for (const QualityCodec& codec : Codecs()) {
        if (!Wanted(codec) || vfw::FindCompressor(vfw::MakeFourCC(codec.handler)) == nullptr) continue;
        std::printf("  %s\n", codec.name);
        std::vector<double> settings = codec.peerSettings;
        if (codec.sameSetting != nullptr)
            for (int quality : OurQualities())
                settings.push_back(codec.sameSetting(quality));
        std::sort(settings.begin(), settings.end());
        settings.erase(std::unique(settings.begin(), settings.end()), settings.end());
        std::vector<Point> peer;
        for (double setting : settings) {
            QStringList options = codec.peer;
            options << codec.peerOption << QString::number(setting);
            SettleDisk();
            Point p;
            p.setting = setting;
            const ChildRun run = RunChild(FfmpegCommand(folder, options, movie));
            p.seconds = run.seconds;
            p.quality = run.ok ? MeasureMovieQuality(movie, pictures) : MovieQuality{0, 0, 0, 0, {}, "ffmpeg failed"};
            QFile::remove(movie);
            PrintPoint("ffmpeg", codec.peerOption, p);
            peer.push_back(p);
        }
        for (int quality : OurQualities()) {
            SettleDisk();
            Point p;
            p.setting = quality;
            const ChildRun run = RunChild({FLICKBROOK_PROGRAM, "--make-movie", movie.toStdString(), "--compressor",
                                           codec.ours, "--quality", std::to_string(quality), "--no-check",
                                           "--quiet", "--overwrite", folder.toStdString()});
            p.seconds = run.seconds;
            p.quality = run.ok ? MeasureMovieQuality(movie, pictures) : MovieQuality{0, 0, 0, 0, {}, "ours failed"};
            QFile::remove(movie);
            PrintPoint("ours", "quality", p);
            Rows().push_back({QString::fromLatin1(label), &codec, p, PeerBytesAt(peer, p.quality.psnr)});
        }
    }
    QDir(work).removeRecursively();
    PrintTable();
}

} // namespace

FB_BENCH("quality.small", "Rate and quality beside ffmpeg, 30 time-lapse-like pictures of 640x480 (a quick check)") {
    MeasureRateAndQuality("640x480", 640, 480, 30);
}

FB_BENCH("quality.1080p", "Rate and quality beside ffmpeg at equal PSNR, 120 time-lapse-like pictures of 1920x1080") {
    MeasureRateAndQuality("1080p", 1920, 1080, 120);
}

FB_BENCH("quality.24mp", "Rate and quality beside ffmpeg at equal PSNR, 60 time-lapse-like pictures of 6000x4000") {
    MeasureRateAndQuality("24 MP", 6000, 4000, 60);
}
