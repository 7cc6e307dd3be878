// SPDX-License-Identifier: GPL-3.0-or-later
#include "MoviePeers.h"

#include "ChildProcess.h"
#include "MovieStats.h"

#include "video/CompressionDialog.h"
#include "video/EncoderSettings.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

// The quality our compression dialog starts with, in the encoders' own terms.
QString DefaultQuantiser() {
    return QString::number(vfw::QuantiserFromQuality(static_cast<uint32_t>(CompressionChoice{}.quality)));
}

QString DefaultRateFactor() {
    return QString::number(vfw::RateFactorFromQuality(static_cast<uint32_t>(CompressionChoice{}.quality)),
                           'g', 6);
}

// The key-frame interval ours takes at the benchmarks' 15 frames a second.
QString DefaultKeyFrameInterval() {
    return QString::number(vfw::DefaultKeyFrameInterval(AVRational{15, 1}));
}

} // namespace

const std::vector<MoviePeer>& MoviePeers() {
    // The inter-frame codecs get the key-frame interval ours chooses when the dialog sets none;
    // FFV1 gets the interval of 1 that ours gives every intra-only codec (the others have no inter
    // frames to drop).
    static const std::vector<MoviePeer> peers = {
        {"DIB ", "Full Frames", {"-c:v", "rawvideo", "-pix_fmt", "bgr24"}},
        {"MJPG", "Motion JPEG", {"-c:v", "mjpeg", "-pix_fmt", "yuvj420p"}, true},
        {"XVID",
         "MPEG-4",
         {"-c:v", "mpeg4", "-pix_fmt", "yuv420p", "-q:v", DefaultQuantiser(), "-bf", "0", "-g",
          DefaultKeyFrameInterval()}},
        {"H264",
         "H.264",
         {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-preset", "veryfast", "-crf", DefaultRateFactor(), "-bf",
          "0", "-g", DefaultKeyFrameInterval()}},
        {"FFV1", "FFV1", {"-c:v", "ffv1", "-pix_fmt", "bgr0", "-level", "3", "-g", "1"}},
        {"HFYU", "HuffYUV", {"-c:v", "huffyuv", "-pix_fmt", "rgb24"}},
    };
    return peers;
}

std::vector<std::string> FfmpegCommand(const QString& folder, const QStringList& codec, const QString& movie,
                                       int frames) {
    std::vector<std::string> command = {
        "ffmpeg", "-nostdin",   "-hide_banner", "-loglevel", "error",
        "-y",     "-framerate", "15",           "-i",        (folder + "/IMG_%04d.jpg").toStdString()};
    if (frames > 0) {
        command.push_back("-frames:v");
        command.push_back(std::to_string(frames));
    }
    for (const QString& option : codec)
        command.push_back(option.toStdString());
    command.push_back(movie.toStdString());
    return command;
}

int MatchQuantiserByBytes(const MoviePeer& peer, const QString& folder, double targetBytes, int frames,
                          const QString& scratchMovie, int start) {
    constexpr int Best = 2, Worst = 31;
    std::map<int, double> tried;
    auto bytesAt = [&](int q) {
        if (auto known = tried.find(q); known != tried.end()) return known->second;
        QStringList codec = peer.codec;
        codec << "-q:v" << QString::number(q);
        RunChild(FfmpegCommand(folder, codec, scratchMovie, frames));
        const double bytes = ReadMovieStats(scratchMovie).MeanBytes(frames);
        QFile::remove(scratchMovie);
        tried[q] = bytes;
        return bytes;
    };
    // Bytes fall as the quantiser grows: walk from the start towards the target until it is passed.
    int q = std::clamp(start, Best, Worst);
    if (targetBytes <= 0 || bytesAt(q) <= 0) return q;
    const int step = bytesAt(q) > targetBytes ? 1 : -1;
    while (q + step >= Best && q + step <= Worst &&
           (bytesAt(q) > targetBytes) == (bytesAt(q + step) > targetBytes))
        q += step;
    int best = q;
    auto distance = [&](int candidate) { return std::abs(std::log(bytesAt(candidate) / targetBytes)); };
    if (q + step >= Best && q + step <= Worst && distance(q + step) < distance(q)) best = q + step;

    std::printf("    %s: ours %.0f KB a frame over the first %d; ffmpeg", peer.name, targetBytes / 1024,
                frames);
    for (const auto& [quantiser, bytes] : tried)
        std::printf(" -q:v %d %.0f KB%s", quantiser, bytes / 1024, quantiser == best ? " (chosen)" : "");
    std::printf("\n");
    return best;
}
