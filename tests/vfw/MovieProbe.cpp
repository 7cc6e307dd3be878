/*
 * Runs ffprobe and ffmpeg as child processes and turns what they print into stream facts, frame
 * timestamps and raw pixels. Both readers go through RunTool, where an empty string means success
 * and any other text is the reason for the failure. The output is handed over only on success.
 */
#include "vfw/MovieProbe.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

QString RunTool(const QString& program, const QStringList& arguments, QByteArray& output) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(30000)) return program + " did not start";
    // A tool that reads its standard input meets the end of it instead of waiting.
    process.closeWriteChannel();
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // Waiting in slices of 100 ms lets the loop collect output and check the time limit of 240 s.
    while (!process.waitForFinished(100)) {
        out += process.readAllStandardOutput();
        // waitForFinished also returns false for a process that has already ended; without this
        // check the loop would run on to the time limit.
        if (process.state() == QProcess::NotRunning) break;
        if (clock.elapsed() > 240000) {
            process.kill();
            // kill() does not wait for the process to go.
            process.waitForFinished();
            return program + " did not finish";
        }
    }
    out += process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + " failed: " + QString::fromUtf8(err);
    // Text on the error channel counts as a failure even with exit code 0, so a movie the tool
    // merely grumbles about does not pass.
    if (!err.trimmed().isEmpty()) return program + " complained: " + QString::fromUtf8(err);
    output = out;
    return {};
}

QString ProbeMovie(const QString& path, ProbedMovie& movie) {
    QByteArray json;
    QString error = RunTool(QStringLiteral("ffprobe"),
                            {"-v", "error", "-count_frames", "-show_streams", "-show_entries",
                             "frame=best_effort_timestamp", "-of", "json", path},
                            json);
    if (!error.isEmpty()) return error;
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    const QJsonArray streams = root.value("streams").toArray();
    movie.streamCount = static_cast<int>(streams.size());
    for (const auto& value : streams) {
        const QJsonObject s = value.toObject();
        // streamCount includes the streams skipped here; of several video streams the last one
        // stays in movie.video.
        if (s.value("codec_type").toString() != "video") continue;
        movie.video.codecName = s.value("codec_name").toString();
        movie.video.codecTag = s.value("codec_tag_string").toString();
        movie.video.pixelFormat = s.value("pix_fmt").toString();
        movie.video.width = s.value("width").toInt();
        movie.video.height = s.value("height").toInt();
        movie.video.frameRate = s.value("r_frame_rate").toString();
        // ffprobe writes this count as a JSON string, hence the detour through text.
        movie.video.readFrames = s.value("nb_read_frames").toString().toLongLong();
    }
    movie.framePts.clear();
    for (const auto& value : root.value("frames").toArray())
        movie.framePts.push_back(value.toObject().value("best_effort_timestamp").toInteger(-1));
    return {};
}

// The passthrough mode keeps ffmpeg from repeating or dropping frames to even out their timing.
QString DecodeBgr24(const QString& path, QByteArray& pixels) {
    return RunTool(QStringLiteral("ffmpeg"),
                   {"-v", "error", "-nostdin", "-i", path, "-fps_mode", "passthrough", "-f", "rawvideo",
                    "-pix_fmt", "bgr24", "-"},
                   pixels);
}
