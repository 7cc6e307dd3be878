// SPDX-License-Identifier: GPL-3.0-or-later
// flickbrook --make-movie beside Create Movie in the window and the ffmpeg command line, at equal
// settings (the compressor at the quality the compression dialog starts with), on the movie
// benchmark's folders of camera-like JPEGs; each run a process of its own, the median of three.
//
//   flickbrook_bench batch.1080p      300 pictures at 1920x1080
//   flickbrook_bench batch.24mp       60 pictures at 6000x4000
//   flickbrook_bench batch.small      50 pictures at 640x480 (a quick check of the benchmark)
//   FB_BENCH_CODECS, FB_BENCH_RUNS, FB_BENCH_DIR as for the movie benchmark
//
// The command line's time is the whole process (start, listing, movie); the window's is its
// command alone, from the click to its end.
#include "Bench.h"
#include "ChildProcess.h"
#include "MovieBenchRuns.h"
#include "MovieCommandRun.h"
#include "MovieFrames.h"
#include "MoviePeers.h"
#include "MovieStats.h"

#include "batch/CompressorNames.h"
#include "video/AviRecords.h"
#include "video/Compressors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

// Times the making of one movie in three ways, by the command line, by the window's command and by
// ffmpeg, and prints how they compare. CompareBatch prepares the pictures and a work folder, then
// hands each wanted codec to Compare, which takes the three sides in turn in every round and
// collects speeds and peaks in one SideRuns a side. Movie sizes are read in the first round only,
// and ffmpeg goes last because its quantiser may be derived from the size of the batch movie. A
// failed run counts as 0 frames per second and marks its side for good.
struct SideRuns {
    std::vector<double> fps;
    std::vector<double> peak;
    bool failed = false;
    MovieStats stats;

    void Add(bool ok, double seconds, double peakMegabytes, int count) {
        failed = failed || !ok;
        fps.push_back(ok && seconds > 0 ? count / seconds : 0);
        peak.push_back(peakMegabytes);
    }
};

struct BatchComparison {
    const MoviePeer* peer = nullptr;
    SideRuns batch, window, ffmpeg;
    bool sameAsWindow = false; // the two movies hold the same packets
};

// The single runs are listed beside their median so that their spread shows. The size per frame
// comes from the first round's movie alone.
void Print(const char* who, const SideRuns& side) {
    std::printf("    %-8s %7.2f f/s (", who, Median(side.fps));
    for (size_t i = 0; i < side.fps.size(); ++i)
        std::printf("%s%.2f", i == 0 ? "" : " ", side.fps[i]);
    std::printf(")  peak %5.0f MB  %8.1f KB/frame%s\n", Median(side.peak), side.stats.MeanBytes() / 1024,
                side.failed ? "  FAILED" : "");
}

// The compressor's name is looked up from the peer's four-character handler, so this run and the
// window's, which is given the same handler, use the same codec. The quality is that of a default
// CompressionChoice divided by 100, so 7500 there would be passed as 75.
std::vector<std::string> BatchCommand(const QString& folder, const MoviePeer& peer, const QString& movie) {
    return {FLICKBROOK_PROGRAM,
            "--make-movie",
            movie.toStdString(),
            "--compressor",
            CompressorName(vfw::MakeFourCC(peer.handler)).toStdString(),
            "--quality",
            std::to_string(CompressionChoice{}.quality / 100),
            "--no-check", // as the window's list is loaded for its benchmark: the pictures are known good
            "--quiet",
            "--overwrite",
            folder.toStdString()};
}

BatchComparison Compare(const MoviePeer& peer, int count, const QString& folder, const QString& work) {
    BatchComparison c;
    // Only the address is kept, and CompareBatch reads it after its loop, so the peer has to
    // outlive the result.
    c.peer = &peer;
    // A copy, since the matched quantiser is appended to it in the first round and then serves
    // every later round.
    QStringList ffmpegCodec = peer.codec;
    const QString batch = work + QStringLiteral("/batch.avi");
    const QString window = work + QStringLiteral("/window.avi");
    const QString theirs = work + QStringLiteral("/ffmpeg.avi");
    for (int run = 0; run < MovieBenchRuns(); ++run) {
        SettleDisk();
        const ChildRun made = RunChild(BatchCommand(folder, peer, batch));
        c.batch.Add(made.ok, made.seconds, made.peakMegabytes, count);

        SettleDisk();
        const MovieCommandChild command =
            RunMovieCommandInChild(folder, window, QString::fromLatin1(peer.handler), work + "/window");
        c.window.Add(command.result.ok, command.result.seconds, command.peakMegabytes, count);

        // The statistics have to be read here, before both files are removed below.
        if (run == 0) {
            c.batch.stats = ReadMovieStats(batch);
            c.window.stats = ReadMovieStats(window);
            // Asking for at least one frame keeps two movies without frames, whose packet lists
            // would be equal too, from passing as the same.
            c.sameAsWindow =
                c.batch.stats.packetBytes == c.window.stats.packetBytes && c.batch.stats.Frames() > 0;
            if (peer.quantiserByBytes) {
                // At most 30 pictures are used for the match: 30 of 300, but all of a shorter
                // sequence. The batch movie's mean is taken over the same number of frames, so
                // like is compared with like.
                const int sample = std::min(count, 30);
                const int q = MatchQuantiserByBytes(peer, folder, c.batch.stats.MeanBytes(sample), sample,
                                                    work + QStringLiteral("/match.avi"), 5);
                ffmpegCodec << QStringLiteral("-q:v") << QString::number(q);
            }
        }
        QFile::remove(batch);
        QFile::remove(window);

        SettleDisk();
        const ChildRun tool = RunChild(FfmpegCommand(folder, ffmpegCodec, theirs));
        c.ffmpeg.Add(tool.ok, tool.seconds, tool.peakMegabytes, count);
        if (run == 0) c.ffmpeg.stats = ReadMovieStats(theirs);
        QFile::remove(theirs);
    }
    std::printf("  %s: ffmpeg %s; the command line's movie %s the window's\n", peer.name,
                qPrintable(ffmpegCodec.join(' ')),
                c.sameAsWindow ? "holds the same packets as" : "DIFFERS from");
    Print("batch", c.batch);
    Print("window", c.window);
    Print("ffmpeg", c.ffmpeg);
    std::fflush(stdout);
    return c;
}

// Runs the whole comparison for one picture size and prints its table last, below the progress
// lines of the single codecs.
void CompareBatch(const char* label, int width, int height, int count) {
    const QString folder = CameraLikeFrames(width, height, count, BenchLook());
    if (folder.isEmpty()) return;
    WarmUp(folder);
    // The process number in the name keeps two benchmarks running at once from overwriting each
    // other's movies.
    const QString work =
        MovieBenchCache() + QStringLiteral("/batch-run-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(work);
    EnsureRuntimeFolder();
    std::printf("  %d pictures of %dx%d in %s\n", count, width, height, qPrintable(folder));

    std::vector<BatchComparison> results;
    // A codec is left out when it is not wanted or when the library has no compressor for its
    // handler.
    for (const MoviePeer& peer : MoviePeers())
        if (MovieBenchWanted(peer) && vfw::FindCompressor(vfw::MakeFourCC(peer.handler)) != nullptr)
            results.push_back(Compare(peer, count, folder, work));
    QDir(work).removeRecursively();

    std::printf("\n%s, frames per second (median of %d) and peak memory:\n\n"
                "| movie | --make-movie | window | ffmpeg | --make-movie / window | --make-movie / ffmpeg | "
                "peak MB, --make-movie / window / ffmpeg |\n|---|---|---|---|---|---|---|\n",
                label, MovieBenchRuns());
    for (const BatchComparison& c : results) {
        const double b = Median(c.batch.fps), w = Median(c.window.fps), f = Median(c.ffmpeg.fps);
        // The ratios are speeds divided by speeds, so above 1 the command line is faster: 50
        // against 40 f/s gives 1.25. A side whose median is 0 gives a ratio of 0 instead of a
        // division by zero.
        std::printf("| %s | %.1f | %.1f | %.1f | %.2f | %.2f | %.0f / %.0f / %.0f |\n", c.peer->name, b, w, f,
                    w > 0 ? b / w : 0.0, f > 0 ? b / f : 0.0, Median(c.batch.peak), Median(c.window.peak),
                    Median(c.ffmpeg.peak));
    }
    std::fflush(stdout);
}

} // namespace

FB_BENCH("batch.small",
         "flickbrook --make-movie vs the window and ffmpeg, 50 pictures of 640x480 (a quick check)") {
    CompareBatch("640x480", 640, 480, 50);
}

FB_BENCH("batch.1080p",
         "flickbrook --make-movie vs the window and ffmpeg, 300 camera-like pictures of 1920x1080") {
    CompareBatch("1080p", 1920, 1080, 300);
}

FB_BENCH("batch.24mp",
         "flickbrook --make-movie vs the window and ffmpeg, 60 camera-like pictures of 6000x4000") {
    CompareBatch("24 MP", 6000, 4000, 60);
}
