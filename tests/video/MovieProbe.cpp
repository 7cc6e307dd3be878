// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/MovieProbe.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Reads what is there on each open pipe; false once both are at their end.
bool ReadPipes(int (&fds)[2], QByteArray (&into)[2]) {
    pollfd polled[2];
    int count = 0;
    for (int i = 0; i < 2; ++i)
        if (fds[i] >= 0) polled[count++] = {fds[i], POLLIN, 0};
    if (count == 0) return false;
    if (poll(polled, static_cast<nfds_t>(count), 100) < 0 && errno != EINTR) return false;
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
        if (fds[i] < 0) continue;
        const ssize_t got = read(fds[i], buffer, sizeof buffer);
        if (got > 0) into[i].append(buffer, static_cast<qsizetype>(got));
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
            close(fds[i]);
            fds[i] = -1;
        }
    }
    return true;
}

} // namespace

// With fork and exec rather than QProcess: Qt starts a child with a clone that shares the parent's
// memory until the exec, which the ThreadSanitizer build cannot follow; it then loses track of the
// parent's locks and reports races that are none.
QString RunTool(const QString& program, const QStringList& arguments, QByteArray& output, bool stderrIsNoise) {
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return program + " did not start";
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return program + " did not start";
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // Only calls that are safe between fork and exec.
        const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
        dup2(nothing, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    int fds[2] = {out[0], err[0]};
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return program + " did not start";
    }
    for (int fd : fds)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    QByteArray captured[2];
    QElapsedTimer clock;
    clock.start();
    bool finished = true;
    while (ReadPipes(fds, captured)) {
        if (clock.elapsed() > 240000) {
            kill(pid, SIGKILL);
            finished = false;
            break;
        }
    }
    for (int fd : fds)
        if (fd >= 0) close(fd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!finished) return program + " did not finish";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127 && captured[0].isEmpty() && captured[1].isEmpty())
        return program + " did not start";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return program + " failed: " + QString::fromUtf8(captured[1]);
    if (!stderrIsNoise && !captured[1].trimmed().isEmpty())
        return program + " complained: " + QString::fromUtf8(captured[1]);
    output = captured[0];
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
        if (s.value("codec_type").toString() != "video") continue;
        movie.video.codecName = s.value("codec_name").toString();
        movie.video.codecTag = s.value("codec_tag_string").toString();
        movie.video.pixelFormat = s.value("pix_fmt").toString();
        movie.video.width = s.value("width").toInt();
        movie.video.height = s.value("height").toInt();
        movie.video.frameRate = s.value("r_frame_rate").toString();
        movie.video.readFrames = s.value("nb_read_frames").toString().toLongLong();
    }
    movie.framePts.clear();
    for (const auto& value : root.value("frames").toArray())
        movie.framePts.push_back(value.toObject().value("best_effort_timestamp").toInteger(-1));
    return {};
}

QString DecodeBgr24(const QString& path, QByteArray& pixels) {
    // ffmpeg's own conversion to RGB rounds down (about a level and a half) and blurs the chroma;
    // these flags make it exact, so that what a test sees is the movie's error alone.
    return RunTool(QStringLiteral("ffmpeg"),
                   {"-v", "error", "-nostdin", "-i", path, "-fps_mode", "passthrough", "-sws_flags",
                    "bicubic+accurate_rnd+full_chroma_int", "-f", "rawvideo", "-pix_fmt", "bgr24", "-"},
                   pixels);
}
