// Create Movie against the ffmpeg command-line tool: frames per second and peak memory for each
// compressor, on one folder of generated camera-like JPEGs, both in the same run.
//
//   flickbrook_bench movie.1080p      300 pictures at 1920x1080
//   flickbrook_bench movie.24mp       60 pictures at 6000x4000
//   FB_BENCH_CODECS=DIB,MJPG          only these compressors
//   FB_BENCH_DIR=/some/folder         where pictures and movies go (default: the temporary folder)
#include "Bench.h"

#include "platform/FileDialogService.h"
#include "platform/Services.h"
#include "platform/TjHandle.h"
#include "platform/Volumes.h"
#include "platform/vfw/CompressionDialog.h"
#include "platform/vfw/Compressors.h"
#include "window/CheckList.h"
#include "window/FolderList.h"
#include "window/fMain.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// ---- the window's services, answered without anyone at the screen ----

class SilentMessageBox : public IMessageBox {
public:
    QStringList shown;
    MsgAnswer Show(const QString& text, MsgButtons, MsgIcon, const QString&) override {
        shown << text;
        return MsgAnswer::Ok;
    }
};

class NoInputBox : public IInputBox {
public:
    QString Ask(const QString&, const QString&, const QString&) override { return {}; }
};

class SaveAs : public IFileDialogs {
public:
    QString path;
    bool Run(const FileDialogRequest&, FileDialogAnswer& answer) override {
        answer.path = path;
        return true;
    }
};

class ChooseCompressor : public ICompressionDialog {
public:
    uint32_t handler = 0;
    bool Choose(const std::vector<CompressorOffer>&, uint32_t, CompressionChoice& choice) override {
        choice = CompressionChoice{};
        choice.fccHandler = handler;
        return true;
    }
};

class NoShell : public IShell {
public:
    void OpenDocument(const QString&) override {}
};

class KeepRunning : public IProgramEnd {
public:
    void EndNow() override { std::fprintf(stderr, "the program asked to end\n"); }
};

class RootVolume : public IVolumes {
public:
    QStringList MountPaths() override { return {QStringLiteral("/")}; }
};

// ---- pictures ----

// A camera-like picture: smooth light with fine-grained texture, so that it compresses and
// decodes like a photograph rather than like a flat test card.
std::vector<uint8_t> CameraLikePixels(int width, int height, int seed) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    const double cx = width * (0.2 + 0.6 * (seed % 17) / 16.0);
    const double cy = height * (0.3 + 0.4 * (seed % 11) / 10.0);
    const double r2 = (height / 5.0) * (height / 5.0);
    uint32_t state = 2166136261u ^ static_cast<uint32_t>(seed);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = rgb.data() + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const int grain = static_cast<int>((state >> 24) % 29) - 14;
            const double dx = x - cx, dy = y - cy;
            const bool sun = dx * dx + dy * dy < r2;
            const int base[3] = {sun ? 250 : 40 + 150 * x / width, sun ? 220 : 70 + 120 * y / height,
                                 sun ? 120 : 160 - 60 * y / height};
            for (int c = 0; c < 3; ++c)
                row[3 * x + c] = static_cast<uint8_t>(std::clamp(base[c] + grain, 0, 255));
        }
    }
    return rgb;
}

bool WriteJpeg(const QString& path, int width, int height, int seed) {
    const std::vector<uint8_t> rgb = CameraLikePixels(width, height, seed);
    TjHandleUPtr handle(tjInitCompress());
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    if (!handle || tjCompress2(handle.get(), rgb.data(), width, width * 3, height, TJPF_RGB, &jpeg, &size,
                               TJSAMP_420, 92, 0) != 0)
        return false;
    TjBufferUPtr owned(jpeg);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(owned.get()), static_cast<qint64>(size)) ==
               static_cast<qint64>(size);
}

QString BenchRoot() {
    const QString chosen = qEnvironmentVariable("FB_BENCH_DIR");
    return chosen.isEmpty() ? QDir::tempPath() + QStringLiteral("/flickbrook-bench") : chosen;
}

// What one run of the program writes (settings, temporary bitmap, movies), apart from other runs
// that share the pictures.
QString RunFolder() {
    return BenchRoot() + QStringLiteral("/run-%1").arg(QCoreApplication::applicationPid());
}

// The folder of `count` pictures IMG_0001.jpg..., made once and reused by later runs.
QStringList PictureFolder(int width, int height, int count, QString& folder) {
    folder = BenchRoot() + QStringLiteral("/pictures-%1x%2-%3").arg(width).arg(height).arg(count);
    QDir().mkpath(folder);
    QStringList pictures;
    for (int i = 1; i <= count; ++i)
        pictures << folder + QStringLiteral("/IMG_%1.jpg").arg(i, 4, 10, QChar('0'));
    const QString done = folder + QStringLiteral("/complete");
    if (QFile::exists(done)) return pictures;
    std::printf("  generating %d pictures of %dx%d in %s\n", count, width, height, qPrintable(folder));
    std::fflush(stdout);
    const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    bool failed = false;
    for (unsigned t = 0; t < workers; ++t)
        threads.emplace_back([&, t] {
            for (int i = static_cast<int>(t); i < count; i += static_cast<int>(workers))
                if (!WriteJpeg(pictures[i], width, height, i + 1)) failed = true;
        });
    for (auto& thread : threads)
        thread.join();
    if (failed) return {};
    QFile marker(done);
    marker.open(QIODevice::WriteOnly);
    return pictures;
}

// ---- measuring ----

// Peak resident memory since the last reset, in megabytes (VmHWM).
double PeakSinceReset() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return BenchPeakMegabytes();
}

double ResidentNow() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

struct Measured {
    double seconds = 0;
    double peakMegabytes = 0;
    bool ok = false;
};

double PeakOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Runs a program directly (no shell) and measures its wall time and peak memory. The peak is read
// from the running process: the accounting wait4 returns starts from the spawning process's own.
Measured RunProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Measured m;
    const double start = BenchNow();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return m;
    int status = 0;
    for (;;) {
        m.peakMegabytes = std::max(m.peakMegabytes, PeakOf(pid));
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) return m;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m.seconds = BenchNow() - start;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

int FramesIn(const QString& movie) {
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {"-v", "error", "-select_streams", "v", "-count_packets", "-show_entries",
                 "stream=nb_read_packets", "-of", "csv=p=0", movie});
    probe.waitForFinished(-1);
    return probe.readAllStandardOutput().trimmed().toInt();
}

struct Codec {
    const char* handler; // our compressor
    const char* ffmpeg;  // the same codec for the command-line tool
};

const Codec codecs[] = {{"DIB ", "rawvideo"}, {"MJPG", "mjpeg"}, {"XVID", "mpeg4"},
                        {"H264", "libx264"},  {"FFV1", "ffv1"},  {"HFYU", "huffyuv"}};

bool Wanted(const Codec& codec) {
    const QString only = qEnvironmentVariable("FB_BENCH_CODECS");
    if (only.isEmpty()) return true;
    return only.split(',').contains(QString::fromLatin1(codec.handler).trimmed());
}

// One movie through the real command, on a window of its own.
Measured RunCommand(const QString& folder, const QStringList& pictures, const QString& movie,
                    uint32_t handler) {
    const QString root = RunFolder() + QStringLiteral("/window");
    QDir().mkpath(root + QStringLiteral("/program"));
    QDir().mkpath(root + QStringLiteral("/temp"));
    ProgramEnvironment environment;
    environment.programFolder = root + QStringLiteral("/program");
    environment.temp = root + QStringLiteral("/temp");
    environment.systemTemp = environment.temp.value();
    environment.userConfigFolder = root + QStringLiteral("/config");
    environment.workingDirectory = folder;

    SilentMessageBox messages;
    NoInputBox inputs;
    SaveAs dialogs;
    dialogs.path = movie;
    ChooseCompressor compression;
    compression.handler = handler;
    NoShell shell;
    KeepRunning programEnd;
    RootVolume volumes;
    Measured m;
    {
        fMain w({messages, inputs, dialogs, compression, shell, programEnd, volumes}, environment);
        w.Load();
        w.Dirlist->SetPath(folder);
        // Loading without checking each picture: the pictures are known to be good.
        w.chkErrorChecking->setChecked(false);
        w.cmdFileOpen_Click();
        if (w.lstDIBList->ListCount() != pictures.size()) {
            std::printf("  the list holds %d pictures, not %d\n", w.lstDIBList->ListCount(),
                        static_cast<int>(pictures.size()));
            return m;
        }

        ResetPeak();
        const double start = BenchNow();
        w.cmdWriteAVI_Click();
        m.seconds = BenchNow() - start;
        m.peakMegabytes = PeakSinceReset();
        m.ok = messages.shown.isEmpty() && w.lblPreview->text() == QStringLiteral("AVI is ready");
        for (const QString& text : messages.shown)
            std::printf("  message: %s\n", qPrintable(text));
        w.hide();
    }
    return m;
}

void CompareWithFfmpeg(int width, int height, int count) {
    QString folder;
    const QStringList pictures = PictureFolder(width, height, count, folder);
    if (pictures.isEmpty()) {
        std::printf("  could not write the pictures\n");
        return;
    }
    std::printf("  %d pictures of %dx%d, %.1f MB of JPEG each; window at rest %.0f MB\n", count, width,
                height, static_cast<double>(QFileInfo(pictures[0]).size()) / 1e6, ResidentNow());
    std::printf("  %-6s %10s %10s %12s %10s %12s %10s\n", "codec", "ours f/s", "ours MB", "ffmpeg f/s",
                "ffmpeg MB", "ratio f/s", "frames");
    const QString out = RunFolder() + QStringLiteral("/movies");
    QDir().mkpath(out);
    for (const Codec& codec : codecs) {
        if (!Wanted(codec)) continue;
        const uint32_t handler = vfw::MakeFourCC(codec.handler);
        if (vfw::FindCompressor(handler) == nullptr) continue;
        const QString ours = out + QStringLiteral("/ours.avi");
        // Each run starts with the disk done writing what the run before it wrote.
        ::sync();
        const Measured command = RunCommand(folder, pictures, ours, handler);
        const int oursFrames = FramesIn(ours);
        QFile::remove(ours);

        const QString theirs = out + QStringLiteral("/ffmpeg.avi");
        ::sync();
        const Measured tool =
            RunProgram({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-framerate", "15",
                        "-i", (folder + QStringLiteral("/IMG_%04d.jpg")).toStdString(), "-c:v", codec.ffmpeg,
                        theirs.toStdString()});
        const int toolFrames = FramesIn(theirs);
        QFile::remove(theirs);

        const double oursFps = command.seconds > 0 ? count / command.seconds : 0;
        const double toolFps = tool.seconds > 0 ? count / tool.seconds : 0;
        std::printf("  %-6s %10.2f %10.0f %12.2f %10.0f %12.2f %5d/%-5d%s\n", codec.handler, oursFps,
                    command.peakMegabytes, toolFps, tool.peakMegabytes, toolFps > 0 ? oursFps / toolFps : 0,
                    oursFrames, toolFrames, command.ok && tool.ok ? "" : "  (failed)");
        std::fflush(stdout);
    }
    QDir(RunFolder()).removeRecursively();
}

} // namespace

FB_BENCH("movie.1080p",
         "Create Movie vs ffmpeg, 300 pictures of 1920x1080: frames/s and peak MB per compressor") {
    CompareWithFfmpeg(1920, 1080, 300);
}

FB_BENCH("movie.24mp",
         "Create Movie vs ffmpeg, 60 pictures of 6000x4000: frames/s and peak MB per compressor") {
    CompareWithFfmpeg(6000, 4000, 60);
}

FB_BENCH("movie.small", "Create Movie vs ffmpeg, 50 pictures of 640x480 (a quick check)") {
    CompareWithFfmpeg(640, 480, 50);
}
