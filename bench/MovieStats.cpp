// SPDX-License-Identifier: GPL-3.0-or-later
#include "MovieStats.h"

#include <QProcess>
#include <algorithm>

// A count beyond the movie's frames is cut to what there is, and an empty movie gives 0 instead of
// dividing by zero. Sizes 300, 100 and 200 with a count of 2 give 200.
double MovieStats::MeanBytes(int count) const {
    const int n = count > 0 ? std::min(count, Frames()) : Frames();
    if (n == 0) return 0;
    double total = 0;
    for (int i = 0; i < n; ++i)
        total += packetBytes[static_cast<size_t>(i)];
    return total / n;
}

MovieStats ReadMovieStats(const QString& movie) {
    MovieStats stats;
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                            "packet=size,flags", "-of", "csv=p=0", movie});
    // -1 waits without a time limit; the wait also fails when ffprobe could not be started.
    if (!probe.waitForFinished(-1) || probe.exitCode() != 0) return stats;
    // One line a packet: "size,flags", a K among the flags for a key frame.
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        // Skips the empty piece that split leaves after the last line break.
        if (fields.size() < 2) continue;
        bool ok = false;
        const int size = fields[0].toInt(&ok);
        if (!ok) continue;
        stats.packetBytes.push_back(size);
        if (fields[1].contains('K')) ++stats.keyFrames;
    }
    return stats;
}
