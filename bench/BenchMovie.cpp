// SPDX-License-Identifier: GPL-3.0-or-later
// Create Movie against the ffmpeg command line at equal settings: frames per second, peak memory
// and bytes per frame for each compressor, on one folder of camera-like JPEGs, both in the same
// run, each run in a process of its own, the median of three.
//
//   flickbrook_bench movie.1080p      300 pictures at 1920x1080
//   flickbrook_bench movie.24mp       60 pictures at 6000x4000
//   flickbrook_bench movie.small      50 pictures at 640x480 (a quick check of the benchmark)
//   FB_BENCH_CODECS=DIB,MJPG          only these compressors
//   FB_BENCH_RUNS=1                   runs of each side (default 3; the median counts)
//   FB_BENCH_DIR=/some/folder         the cache for pictures and movies (default ~/.cache/flickbrook-bench)
#include "Bench.h"
#include "ChildProcess.h"
#include "MovieBenchRuns.h"
#include "MovieCommandRun.h"
#include "MovieFrames.h"
#include "MoviePeers.h"
#include "MovieStats.h"

#include "video/AviRecords.h"
#include "video/Compressors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Measures one picture size at a time: for each wanted compressor, Compare makes the movie with
// both programs in turn and keeps the figures of each run. The size of our DIB movie then sets how
// much MeasureDisk writes. Each size's results join a list that lives as long as the process, and
// PrintTables prints that whole list again after each size. Within a comparison our first movie
// has to come before ffmpeg's, because for some peers ffmpeg's quantiser is searched from our
// bytes per frame.
struct MovieSize {
    const char* label;
    int width;
    int height;
    int count;
};

// One side of a comparison: every run's figures, and what its first movie held.
struct Side {
    // One entry per run. A run of ours without a measured time and a failed ffmpeg run count as 0,
    // so they pull the median down instead of dropping out: {0, 40, 42} gives 40.
    std::vector<double> fps;
    std::vector<double> peak;
    MovieStats stats;
    // Set by the first failing run and not cleared by later good ones. The figures are still
    // printed, with a mark beside them.
    bool failed = false;

    double Fps() const { return Median(fps); }
    double Peak() const { return Median(peak); }
};

struct Comparison {
    // Points at the caller's peer, which must outlive this record. Find matches on this address,
    // not on the name.
    const MoviePeer* peer = nullptr;
    QStringList ffmpegCodec; // as run, the matched quantiser included
    int matchedQuantiser = 0;
    double oursFileBytes = 0; // of our first movie
    Side ours;
    Side theirs;
};

// A plain sequential write of as many bytes as the Full Frames movie: the ceiling for it.
struct DiskSpeed {
    double bytes = 0;
    int frames = 0;
    double frameBytes = 0;             // written a frame at a time
    std::vector<double> seconds;       // the writes alone, as a movie meets the page cache
    std::vector<double> syncedSeconds; // until the bytes are on the disk
};

struct SizeResult {
    MovieSize size;
    std::vector<Comparison> comparisons;
    // Keeps its zeros and empty lists unless the DIB movie was made and held frames.
    DiskSpeed disk;
};

// Everything measured in this process: each size prints the table of all sizes so far.
std::vector<SizeResult>& Results() {
    static std::vector<SizeResult> results;
    return results;
}

QString Trimmed(const char* handler) {
    return QString::fromLatin1(handler).trimmed();
}

// Returns the seconds spent up to the last write, or 0 when the file can't be opened or not all
// bytes were taken. When opening fails, syncedSeconds is left untouched, so the caller sets it to
// 0 beforehand.
double TimedWrite(const QString& path, double bytes, size_t chunk, double& syncedSeconds) {
    const std::vector<char> block(chunk, 'f');
    SettleDisk();
    const double start = BenchNow();
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return 0;
    double written = 0;
    while (written < bytes) {
        // The last write is cut to what remains: 10,000 bytes in chunks of 4096 go out as 4096,
        // 4096 and 1808. A short write is no failure, as the loop goes on from what was really
        // taken.
        const size_t n = std::min(chunk, static_cast<size_t>(bytes - written));
        const ssize_t done = ::write(fd, block.data(), n);
        if (done <= 0) break;
        written += static_cast<double>(done);
    }
    // Read before the flush, so it covers handing the bytes to the kernel but not their way to the
    // disk. The synced time counts from the same start and so includes this one.
    const double seconds = BenchNow() - start;
    ::fdatasync(fd);
    syncedSeconds = BenchNow() - start;
    ::close(fd);
    QFile::remove(path);
    return written >= bytes ? seconds : 0;
}

void MeasureDisk(DiskSpeed& disk, const QString& folder) {
    // The lower bound keeps the chunk above zero: with a frame size of 0 each write would ask for
    // nothing, return 0 and end the loop at once.
    const size_t chunk = static_cast<size_t>(std::max(4096.0, disk.frameBytes));
    for (int run = 0; run < MovieBenchRuns(); ++run) {
        double synced = 0;
        disk.seconds.push_back(TimedWrite(folder + QStringLiteral("/disk.raw"), disk.bytes, chunk, synced));
        disk.syncedSeconds.push_back(synced);
    }
    const double seconds = Median(disk.seconds), synced = Median(disk.syncedSeconds);
    // A failed write adds 0 to the list, so with three runs one failure still leaves a usable
    // median and two give 0.
    if (seconds <= 0 || synced <= 0) {
        std::printf("    disk: the write failed\n");
        return;
    }
    std::printf("    disk: %.2f GB written in %.2f s = %.0f MB/s = %.1f frames/s; on the disk after %.2f s "
                "= %.0f MB/s = %.1f frames/s\n",
                disk.bytes / 1e9, seconds, disk.bytes / seconds / 1e6, disk.frames / seconds, synced,
                disk.bytes / synced / 1e6, disk.frames / synced);
}

void PrintSide(const char* who, const Side& side) {
    std::printf("    %-7s %7.2f f/s (", who, side.Fps());
    for (size_t i = 0; i < side.fps.size(); ++i)
        std::printf("%s%.2f", i == 0 ? "" : " ", side.fps[i]);
    std::printf(")  peak %5.0f MB  %8.1f KB/frame  %d frames, %d key%s\n", side.Peak(),
                side.stats.MeanBytes() / 1024, side.stats.Frames(), side.stats.keyFrames,
                side.failed ? "  FAILED" : "");
}

// Both sides, turn about, so that both meet the same load on a shared machine.
Comparison Compare(const MoviePeer& peer, const MovieSize& size, const QString& folder, const QString& work) {
    static int mjpegQuantiser = 5; // where the last size's search ended: the next one starts there
    Comparison c;
    c.peer = &peer;
    c.ffmpegCodec = peer.codec;
    const QString ours = work + QStringLiteral("/ours.avi");
    const QString theirs = work + QStringLiteral("/ffmpeg.avi");
    for (int run = 0; run < MovieBenchRuns(); ++run) {
        SettleDisk();
        const MovieCommandChild command = RunMovieCommandInChild(
            folder, ours, QString::fromLatin1(peer.handler), work + QStringLiteral("/window"));
        for (const QString& problem : command.result.problems)
            std::printf("    ours: %s\n", qPrintable(problem));
        c.ours.failed = c.ours.failed || !command.result.ok;
        c.ours.fps.push_back(command.result.seconds > 0 ? size.count / command.result.seconds : 0);
        c.ours.peak.push_back(command.peakMegabytes);
        // Later runs serve only the timing and the memory peak. The first movie must be read here,
        // before it is removed below.
        if (run == 0) {
            c.ours.stats = ReadMovieStats(ours);
            c.oursFileBytes = static_cast<double>(QFile(ours).size());
        }
        QFile::remove(ours);

        // Done once, between our first movie and ffmpeg's first, since the search needs our mean
        // bytes per frame. The option is added to the codec arguments that later runs reuse, so
        // doing this on each run would repeat it.
        if (run == 0 && peer.quantiserByBytes) {
            // 300 pictures give a sample of 30, and 20 would give 20. The same number goes to our
            // mean and to the search, to keep the two comparable.
            const int sample = std::min(size.count, 30);
            c.matchedQuantiser = MatchQuantiserByBytes(peer, folder, c.ours.stats.MeanBytes(sample), sample,
                                                       work + QStringLiteral("/match.avi"), mjpegQuantiser);
            mjpegQuantiser = c.matchedQuantiser;
            c.ffmpegCodec << QStringLiteral("-q:v") << QString::number(c.matchedQuantiser);
        }

        SettleDisk();
        const ChildRun tool = RunChild(FfmpegCommand(folder, c.ffmpegCodec, theirs));
        c.theirs.failed = c.theirs.failed || !tool.ok;
        c.theirs.fps.push_back(tool.ok && tool.seconds > 0 ? size.count / tool.seconds : 0);
        c.theirs.peak.push_back(tool.peakMegabytes);
        if (run == 0) c.theirs.stats = ReadMovieStats(theirs);
        QFile::remove(theirs);
    }
    std::printf("  %s: ffmpeg %s\n", peer.name, qPrintable(c.ffmpegCodec.join(' ')));
    PrintSide("ours", c.ours);
    PrintSide("ffmpeg", c.theirs);
    std::printf("    ours / ffmpeg's frames per second: %.2f\n",
                c.theirs.Fps() > 0 ? c.ours.Fps() / c.theirs.Fps() : 0.0);
    std::fflush(stdout);
    return c;
}

// One decimal below ten and none from there on: 9.46 becomes 9.5 and 42.3 becomes 42.
QString Rate(double fps) {
    return QString::number(fps, 'f', fps < 10 ? 1 : 0);
}

// Null when this size has no comparison for the peer, for example because our side has no such
// compressor. The tables show a dash then.
const Comparison* Find(const SizeResult& result, const MoviePeer& peer) {
    for (const Comparison& c : result.comparisons)
        if (c.peer == &peer) return &c;
    return nullptr;
}

// The tables of every size measured so far in this process, ready to paste into an issue.
void PrintTables() {
    const std::vector<SizeResult>& results = Results();
    // With no results max_element would return the end iterator, which must not be dereferenced
    // below.
    if (results.empty()) return;
    const SizeResult& largest =
        *std::max_element(results.begin(), results.end(), [](const auto& a, const auto& b) {
            // Compares pixel counts, widened to 64 bits before multiplying so that large sizes
            // can't overflow an int. 6000x4000 is 24,000,000 and beats 1920x1080 with 2,073,600.
            return int64_t{a.size.width} * a.size.height < int64_t{b.size.width} * b.size.height;
        });

    std::printf("\nFrames per second, ours / ffmpeg's (median of %d), and peak resident memory:\n\n| movie |",
                MovieBenchRuns());
    for (const SizeResult& r : results)
        std::printf(" %s |", r.size.label);
    std::printf(" peak at %s, ours / ffmpeg's |\n|---|", largest.size.label);
    // Runs once more than there are sizes, for the peak memory column at the end. Two sizes give
    // three rules here, four with the movie column's already printed.
    for (size_t i = 0; i <= results.size(); ++i)
        std::printf("---|");
    std::printf("\n");
    for (const MoviePeer& peer : MoviePeers()) {
        if (!MovieBenchWanted(peer)) continue;
        std::printf("| %s |", peer.name);
        for (const SizeResult& r : results) {
            const Comparison* c = Find(r, peer);
            // A median of 0 on ffmpeg's side can't be divided by, so the cell is a dash even when
            // our side has a figure.
            if (c == nullptr || c->theirs.Fps() <= 0) {
                std::printf(" - |");
                continue;
            }
            std::printf(" %s / %s = %.2f%s |", qPrintable(Rate(c->ours.Fps())),
                        qPrintable(Rate(c->theirs.Fps())), c->ours.Fps() / c->theirs.Fps(),
                        c->ours.failed || c->theirs.failed ? " (failed)" : "");
        }
        if (const Comparison* c = Find(largest, peer))
            std::printf(" %.0f / %.0f MB |\n", c->ours.Peak(), c->theirs.Peak());
        else
            std::printf(" - |\n");
    }

    std::printf("\nBytes per frame, ours / ffmpeg's (KB), at these ffmpeg settings after "
                "`ffmpeg -framerate 15 -i IMG_%%04d.jpg`:\n\n| movie | ffmpeg |");
    for (const SizeResult& r : results)
        std::printf(" %s |", r.size.label);
    std::printf("\n|---|---|");
    for (size_t i = 0; i < results.size(); ++i)
        std::printf("---|");
    std::printf("\n");
    for (const MoviePeer& peer : MoviePeers()) {
        if (!MovieBenchWanted(peer)) continue;
        std::printf("| %s | `%s%s` |", peer.name, qPrintable(peer.codec.join(' ')),
                    peer.quantiserByBytes ? " -q:v (matched)" : "");
        for (const SizeResult& r : results) {
            const Comparison* c = Find(r, peer);
            if (c == nullptr) {
                std::printf(" - |");
                continue;
            }
            std::printf(" %.0f / %.0f", c->ours.stats.MeanBytes() / 1024, c->theirs.stats.MeanBytes() / 1024);
            if (peer.quantiserByBytes) std::printf(" at -q:v %d", c->matchedQuantiser);
            std::printf(" |");
        }
        std::printf("\n");
    }

    std::printf("\nThe disk's write speed, the ceiling for Full Frames (a plain sequential write of as many "
                "bytes as its movie, in the movies' folder):\n");
    for (const SizeResult& r : results) {
        const double seconds = Median(r.disk.seconds), synced = Median(r.disk.syncedSeconds);
        // Also skips sizes where no disk test ran, as the median of an empty list is 0.
        if (seconds <= 0 || synced <= 0) continue;
        const double frames = r.disk.frames;
        std::printf("  %s: %.0f MB/s = %s frames/s as written; %.0f MB/s = %s frames/s until on the disk\n",
                    r.size.label, r.disk.bytes / seconds / 1e6, qPrintable(Rate(frames / seconds)),
                    r.disk.bytes / synced / 1e6, qPrintable(Rate(frames / synced)));
    }
    std::fflush(stdout);
}

void CompareWithFfmpeg(const MovieSize& size) {
    const QString folder = CameraLikeFrames(size.width, size.height, size.count, BenchLook());
    if (folder.isEmpty()) return;
    const double pictureBytes = static_cast<double>(WarmUp(folder));
    // The process id keeps two benchmarks that share a cache folder from overwriting each other's
    // movies.
    const QString work =
        MovieBenchCache() + QStringLiteral("/run-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(work);
    EnsureRuntimeFolder();
    // The bits a pixel come from the total bytes: 155,520,000 bytes in 300 pictures of 1920x1080
    // are 518,400 each, or 2 bits for each of 2,073,600 pixels.
    std::printf("  %d pictures of %dx%d in %s, %.0f KB each, %.2f bits a pixel; movies in %s\n", size.count,
                size.width, size.height, qPrintable(folder), pictureBytes / size.count / 1024,
                pictureBytes * 8 / size.count / (static_cast<double>(size.width) * size.height),
                qPrintable(work));
    std::fflush(stdout);

    SizeResult result{size, {}, {}};
    for (const MoviePeer& peer : MoviePeers()) {
        if (!MovieBenchWanted(peer) || vfw::FindCompressor(vfw::MakeFourCC(peer.handler)) == nullptr)
            continue;
        // The reference holds only until the next emplace_back, which may move the elements, so it
        // is used within this pass alone.
        const Comparison& c = result.comparisons.emplace_back(Compare(peer, size, folder, work));
        // Trimming lets a handler padded with spaces match too. At least one frame is needed
        // because the write size is taken from the first packet.
        if (Trimmed(peer.handler) == QStringLiteral("DIB") && c.oursFileBytes > 0 &&
            c.ours.stats.Frames() > 0) {
            // The whole file counts here, container included, so the plain write moves as many
            // bytes as the movie did.
            result.disk.bytes = c.oursFileBytes;
            result.disk.frames = c.ours.stats.Frames();
            result.disk.frameBytes = c.ours.stats.packetBytes.front();
            MeasureDisk(result.disk, work);
        }
    }
    QDir(work).removeRecursively();
    // Must come before the printing, which reads only the shared list.
    Results().push_back(std::move(result));
    PrintTables();
}

} // namespace

FB_BENCH("movie.small", "Create Movie vs ffmpeg at equal settings, 50 pictures of 640x480 (a quick check)") {
    CompareWithFfmpeg({"640x480", 640, 480, 50});
}

FB_BENCH("movie.1080p", "Create Movie vs ffmpeg at equal settings, 300 camera-like pictures of 1920x1080") {
    CompareWithFfmpeg({"1080p", 1920, 1080, 300});
}

// The filter "movie." runs all three sizes in one process, so the tables gain a column with each
// and the quantiser search starts from the previous size's result.
FB_BENCH("movie.24mp", "Create Movie vs ffmpeg at equal settings, 60 camera-like pictures of 6000x4000") {
    CompareWithFfmpeg({"24 MP", 6000, 4000, 60});
}
