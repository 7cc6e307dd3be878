// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/IndependentReaders.h"

#include "video/MovieProbe.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <unistd.h>

namespace {

// Turns a clock reading into seconds: 0:01:02.5 becomes 0 + 60 + 2.5 = 62.5.
double Seconds(const QString& clock) {
    // H:MM:SS.NNNNNNNNN
    const QStringList parts = clock.split(u':');
    // The -1 equals the unset duration in PlayedMovie, so an unreadable clock looks like a length
    // never reported.
    if (parts.size() != 3) return -1;
    return parts[0].toDouble() * 3600 + parts[1].toDouble() * 60 + parts[2].toDouble();
}

} // namespace

bool ReaderInstalled(const QString& program) {
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QString ReaderMissing(const QString& program) {
    return program + QStringLiteral(" is not installed (scripts/install-deps.sh installs it)");
}

// Takes two runs: gst-launch-1.0 plays the movie and gives frames, times and size, then
// gst-discoverer-1.0 gives the duration. If the second fails, the error is returned with the first
// run's values already in the movie.
QString PlayWithGStreamer(const QString& path, const QString& demuxer, PlayedMovie& movie) {
    // Clears whatever an earlier call left, so that a value not found this time stays at its unset
    // default.
    movie = PlayedMovie{};
    QByteArray out;
    // fakesink in its talkative form names every buffer it takes, with its time.
    QString error = RunTool(QStringLiteral("gst-launch-1.0"),
                            {"-v", "filesrc", "location=" + path, "!", demuxer, "!", "decodebin", "!",
                             "fakesink", "silent=false", "sync=false"},
                            out);
    if (!error.isEmpty()) return error;
    // Matches one line per buffer and captures its pts. The dts may be any text without a comma,
    // but the pts must be digits, colons and dots, so a buffer without a time is not counted.
    static const QRegularExpression chain(
        QStringLiteral(R"(chain +\*+ \(fakesink\d+:sink\) \(\d+ bytes, dts: [^,]*, pts: ([0-9:.]+))"));
    // Only raw video caps match, that is, the size after decoding.
    static const QRegularExpression caps(
        QStringLiteral(R"(fakesink\d+\.GstPad:sink: caps = video/x-raw.*width=\(int\)(\d+), height=\(int\)(\d+))"));
    // The unset value is -1; counting from 0 makes a run that printed no buffers report 0 frames.
    movie.frames = 0;
    for (const QString& line : QString::fromUtf8(out).split(u'\n')) {
        if (const auto m = chain.match(line); m.hasMatch()) {
            ++movie.frames;
            movie.times.push_back(Seconds(m.captured(1)));
        } else if (const auto c = caps.match(line); c.hasMatch()) {
            // A later caps line overwrites an earlier one, so the last size announced is kept.
            movie.width = c.captured(1).toInt();
            movie.height = c.captured(2).toInt();
        }
    }
    QByteArray discovered;
    error = RunTool(QStringLiteral("gst-discoverer-1.0"), {path}, discovered);
    if (!error.isEmpty()) return error;
    static const QRegularExpression duration(QStringLiteral(R"(Duration: ([0-9:.]+))"));
    // Without a match the duration stays -1 and the call still succeeds; the caller has to check
    // it.
    if (const auto m = duration.match(QString::fromUtf8(discovered)); m.hasMatch())
        movie.duration = Seconds(m.captured(1));
    return {};
}

// Has mpv write each shown frame as a PNG into a temporary folder and counts the files. The folder
// goes when the function returns, so the count is taken before that.
QString PlayWithMpv(const QString& path, PlayedMovie& movie) {
    movie = PlayedMovie{};
    QTemporaryDir shown;
    if (!shown.isValid()) return QStringLiteral("no folder for mpv's pictures");
    QByteArray out;
    // With untimed and framedrop=no, mpv neither waits for each frame's time nor drops frames to
    // keep up, so the count does not depend on the machine's speed. The bare -- ends the options,
    // so a path starting with a dash is still taken as a file.
    const QString error = RunTool(
        QStringLiteral("mpv"),
        {"--no-config", "--msg-level=all=no,term-msg=info", "--no-audio", "--untimed", "--framedrop=no",
         "--vo=image", "--vo-image-format=png", "--vo-image-png-compression=0", "--vo-image-png-filter=0",
         "--vo-image-outdir=" + shown.path(),
         "--term-playing-msg=PLAYING ${width} ${height} ${=duration}", "--", path},
        out);
    if (!error.isEmpty()) return error;
    static const QRegularExpression playing(QStringLiteral(R"(PLAYING (\d+) (\d+) ([0-9.]+))"));
    const auto m = playing.match(QString::fromUtf8(out));
    if (!m.hasMatch()) return QStringLiteral("mpv did not start playing: ") + QString::fromUtf8(out);
    movie.width = m.captured(1).toInt();
    movie.height = m.captured(2).toInt();
    movie.duration = m.captured(3).toDouble();
    movie.frames = static_cast<int>(QDir(shown.path()).entryList(QDir::Files).size());
    return {};
}

// Copies the movie, or its first bytes, beside a small page, lets chromium load the page and reads
// the outcome from the dumped document.
QString OpenInBrowser(const QString& path, qint64 bytesArrived, PlayedMovie& movie) {
    movie = PlayedMovie{};
    QTemporaryDir site;
    if (!site.isValid()) return QStringLiteral("no folder for the page");
    QFile from(path);
    QFile to(site.filePath(QStringLiteral("movie.mp4")));
    if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly)) return QStringLiteral("cannot copy the movie");
    // A negative count takes the whole file; a count beyond its end gives what there is.
    to.write(bytesArrived < 0 ? from.readAll() : from.read(bytesArrived));
    // Closing flushes the buffered bytes, which the browser, a separate process, could otherwise
    // miss. The page is closed before the launch for the same reason.
    to.close();
    QFile page(site.filePath(QStringLiteral("page.html")));
    if (!page.open(QIODevice::WriteOnly)) return QStringLiteral("cannot write the page");
    // The script leaves its result as text in the pre element: "canplay 2.5 1920 1080" for a
    // playable movie of 2.5 seconds, or "error" with the media error's code.
    page.write(R"(<!DOCTYPE html><html><body>
<video id="v" src="movie.mp4" preload="auto" muted></video><pre id="out">waiting</pre>
<script>
const v = document.getElementById('v'), out = document.getElementById('out');
v.addEventListener('canplay', () => {
  out.textContent = 'canplay ' + v.duration + ' ' + v.videoWidth + ' ' + v.videoHeight;
});
v.addEventListener('error', () => { out.textContent = 'error ' + (v.error ? v.error.code : ''); });
</script></body></html>
)");
    page.close();

    // A home and a profile of its own, so that nothing of the user's is read or written.
    QStringList arguments = {"HOME=" + site.path(), "chromium", "--headless", "--disable-gpu", "--disable-quic",
                             "--no-first-run", "--disable-background-networking", "--disable-component-update",
                             "--disable-sync", "--user-data-dir=" + site.filePath(QStringLiteral("profile"))};
    if (geteuid() == 0) arguments << "--no-sandbox"; // chromium refuses to run as root with it
    // The budget lets up to 10000 ms of the page's virtual time pass before the document is
    // dumped, giving the video's events time to fire.
    arguments << "--virtual-time-budget=10000" << "--dump-dom"
              << QUrl::fromLocalFile(site.filePath(QStringLiteral("page.html"))).toString();
    // The program started is env: it takes the leading HOME= as a variable to set and runs
    // chromium with the rest.
    QByteArray dom;
    // chromium talks on standard error about the missing session bus and the like.
    const QString error = RunTool(QStringLiteral("env"), arguments, dom, true);
    if (!error.isEmpty()) return error;
    static const QRegularExpression result(QStringLiteral(R"(<pre id="out">([^<]*)</pre>)"));
    const auto m = result.match(QString::fromUtf8(dom));
    if (!m.hasMatch()) return QStringLiteral("the page did not load");
    const QStringList words = m.captured(1).split(u' ');
    // Success has exactly four words. An unchanged "waiting" is one word and "error 4" two, so
    // both end here and their text goes into the message.
    if (words.size() != 4 || words[0] != QStringLiteral("canplay"))
        return QStringLiteral("the video did not become playable: ") + m.captured(1);
    movie.duration = words[1].toDouble();
    movie.width = words[2].toInt();
    movie.height = words[3].toInt();
    return {};
}
