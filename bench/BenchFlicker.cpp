// SPDX-License-Identifier: GPL-3.0-or-later
// Flicker smoothing judged against the flicker-free truth, ours beside ffmpeg's deflicker filter
// over the same nine frames (mode am: its median mode is broken in FFmpeg 5.1), both written
// losslessly (FFV1 in RGB), taking turns on each sequence. Each side is judged against the truth and
// the pictures as it decodes them itself.
//
//   flickbrook_bench flicker
//   FB_FLICKER_FRAMES=60 frames a sequence; FB_BENCH_DIR as for the movie benchmark
//   FB_FLICKER_BASELINE=/path/to/flickbrook adds another build of the program as a column ("before")
//
// A second table measures the brightness in three ways, in this process and with the same fit: the
// mean luma of every pixel, the mean luma of the pixels not clipped in any channel, and ours.
#include "Bench.h"
#include "ChildProcess.h"
#include "FlickerFigures.h"
#include "FlickerScenes.h"
#include "MovieFrames.h"
#include "MovieLooks.h"
#include "MoviePeers.h"

#include "movie/FlickerGain.h"
#include "movie/FlickerPlan.h"
#include "movie/FrameBrightness.h"
#include "movie/FrameGain.h"
#include "movie/PictureLevels.h"
#include "pictures/PictureCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Makes picture sequences with known flicker, has them smoothed by the program, by ffmpeg and if
// asked by a second build, and judges each result against the flicker-free truth. Ours and Theirs
// each run a child process, decode its movie into one FrameLook a frame and pass those to Judge,
// whose figures travel in a Side. The benchmark body gathers all sides first and prints two tables
// from them. After that SmoothedHere repeats the smoothing inside this process with three ways of
// measuring brightness.
constexpr int Width = 1536;
constexpr int Height = 1024;

// One program's result on one sequence. Ours and Theirs fill it by position, so the order of the
// fields must match their initialisers. The figures mean something only when `ok` is set.
struct Side {
    const char* name;
    std::vector<FrameLook> truth, pictures, smoothed;
    FlickerFigures figures;
    double seconds = 0;
    bool ok = false;
};

// The process number in the name separates benchmarks running at once. The folder is created on
// the way, and the benchmark body removes it after the last movie.
QString Work() {
    const QString work =
        MovieBenchCache() + QStringLiteral("/flicker-work-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(work);
    return work;
}

std::vector<std::string> OursCommand(const QString& program, const QString& folder, const QString& movie,
                                     const QString& report) {
    std::vector<std::string> command = {
        program.toStdString(), "--make-movie", movie.toStdString(), "--compressor", "ffv1",
        "--smooth-flicker",    "--quiet",      "--overwrite"};
    // An empty report path leaves the option out altogether. The picture folder goes last, after
    // all options.
    if (!report.isEmpty()) {
        command.push_back("--flicker-report");
        command.push_back(report.toStdString());
    }
    command.push_back(folder.toStdString());
    return command;
}

// ffmpeg's frames of a folder, with the given filters before the RGB it is written in.
std::vector<FrameLook> FfmpegLooks(const QString& folder, const QString& filters, const QString& movie,
                                   double* seconds = nullptr) {
    // The conversion to RGB always ends the chain, so a deflicker filter gives
    // "deflicker=size=9:mode=am,format=bgr0" and works on the frames before they are converted.
    const QString chain =
        filters.isEmpty() ? QStringLiteral("format=bgr0") : filters + QStringLiteral(",format=bgr0");
    const QStringList codec = {"-vf", chain, "-c:v", "ffv1", "-level", "3", "-g", "1"};
    const ChildRun run = RunChild(FfmpegCommand(folder, codec, movie));
    // The time covers the ffmpeg process alone; reading the movie back comes after it.
    if (seconds) *seconds = run.seconds;
    std::vector<FrameLook> looks = run.ok ? MovieLooks(movie) : std::vector<FrameLook>{};
    // The movie is removed even after a failed run, so Theirs can use one path for its three
    // movies without ever reading an older one.
    QFile::remove(movie);
    return looks;
}

Side Ours(const QString& program, const char* name, const FlickerSequence& s,
          const std::vector<FrameLook>& truth, const std::vector<FrameLook>& pictures, const QString& work) {
    // The truth and the pictures are copied in, because the body passes the same two lists to the
    // run of the other build too.
    Side side{name, truth, pictures, {}, {}, 0, false};
    const QString movie = work + QStringLiteral("/ours.avi");
    const ChildRun run = RunChild(OursCommand(program, s.pictureFolder, movie, {}));
    side.seconds = run.seconds;
    side.smoothed = run.ok ? MovieLooks(movie) : std::vector<FrameLook>{};
    QFile::remove(movie);
    // Judge compares frame by frame, so a movie with a different number of frames is reported as
    // failed instead.
    side.ok = side.smoothed.size() == truth.size();
    if (side.ok) side.figures = Judge(s.scene, truth, pictures, side.smoothed);
    return side;
}

// The truth and the unsmoothed pictures go through ffmpeg as well, so differences between its
// decoding and ours are not charged to its filter. Only the third run, the one that smooths, is
// timed.
Side Theirs(const FlickerSequence& s, const QString& work) {
    Side side{"ffmpeg", {}, {}, {}, {}, 0, false};
    const QString movie = work + QStringLiteral("/ffmpeg.avi");
    side.truth = FfmpegLooks(s.truthFolder, {}, movie);
    side.pictures = FfmpegLooks(s.pictureFolder, {}, movie);
    side.smoothed =
        FfmpegLooks(s.pictureFolder, QStringLiteral("deflicker=size=9:mode=am"), movie, &side.seconds);
    side.ok = !side.truth.empty() && side.truth.size() == side.pictures.size() &&
              side.smoothed.size() == side.truth.size();
    if (side.ok) side.figures = Judge(s.scene, side.truth, side.pictures, side.smoothed);
    return side;
}

// Takes a share, not a percentage: 0.034 gives "3.4 %". Any non-empty `sign` selects the form with
// a sign, "+3.4 %"; its own text is not printed.
QString Percent(double share, const char* sign = "") {
    return QString::asprintf(sign[0] ? "%+.1f %%" : "%.1f %%", share * 100);
}

// The criterion each sequence is judged by, and its figure for one side.
struct Row {
    const char* criterion;
    std::function<QString(const FlickerFigures&)> figure;
};

// The first test that holds decides, so a scene with a ramp is judged by the ramp even if it also
// has a flash. Removal of flicker is the criterion left for scenes that match none of the tests.
Row RowFor(const FlickerScene& scene, size_t index) {
    if (scene.rampStart > 0)
        return {"two-stop ramp kept within 3 %, no lag: size off, lag in frames",
                [](const FlickerFigures& f) {
                    return Percent(f.rampSize, "+") + QString::asprintf(", %+.2f", f.rampLag);
                }};
    // Frame 0 counts as a flash here, and a negative number means there is none, while the ramp
    // test above takes 0 as no ramp.
    if (scene.flashFrame >= 0)
        return {"flash within 10 % of its neighbours, they move <= 1 %", [](const FlickerFigures& f) {
                    return Percent(f.flashOff, "+") + ", " + Percent(f.neighboursMoved);
                }};
    // Equal stops mean that no flicker was added, so whatever smoothing changes in such a sequence
    // is an error.
    if (scene.pictureStops == scene.truthStops)
        return {"clean: gains within 0.5 % (largest luma change)",
                [](const FlickerFigures& f) { return Percent(f.mostGainOff); }};
    // Chosen by position, not by anything in the scene, so a change to the order of the scenes has
    // to be followed here and in the list of positions near the end of the benchmark.
    if (index == 5)
        return {"colour: channels move together (<= 0.5 level); clipped no more than the truth",
                [](const FlickerFigures& f) {
                    return QString::asprintf("%.2f; %+.2f %%", f.colourShift, f.clippedOverTruth * 100);
                }};
    return {index == 0 ? "flicker removed (>= 87 %, aim 90 %): stops before -> after"
                       : "flicker removed (>= 84 %): stops before -> after",
            [](const FlickerFigures& f) {
                return QString::asprintf("%.3f -> %.3f (%.0f %%)", f.flickerBefore, f.flickerAfter,
                                         f.Removed() * 100);
            }};
}

// Prints every figure whatever the scene is judged by. Shares are multiplied by 100 for the
// percent columns, while the lag stays in frames and the colour shift in levels.
void PrintAllFigures(const QString& scene, const Side& side) {
    const FlickerFigures& f = side.figures;
    if (!side.ok) {
        std::printf("| %s | %s | (failed) |||||||||\n", qPrintable(scene), side.name);
        return;
    }
    std::printf("| %s | %s | %.3f -> %.3f (%.0f %%) | %+.1f %% | %+.2f | %+.1f %% | %.2f %% | %.2f %% | %.2f "
                "| %+.2f %% | "
                "%+.2f %% | %.1f |\n",
                qPrintable(scene), side.name, f.flickerBefore, f.flickerAfter, f.Removed() * 100,
                f.rampSize * 100, f.rampLag, f.flashOff * 100, f.neighboursMoved * 100, f.mostGainOff * 100,
                f.colourShift, f.clippedOverTruth * 100, f.clippedOverPictures * 100, side.seconds);
}

// --- the three measures, in this process ---

// The mean luma of the pixels whose brightest channel is below the clipped value, as smoothing
// measured before; nothing when fewer than one in a hundred are.
std::optional<double> UnclippedMean(const QImage& image) {
    double sum = 0;
    long counted = 0;
    for (int y = 0; y < image.height(); ++y) {
        // The row pointer is fetched anew for each line because QImage pads its rows to a multiple
        // of four bytes.
        const uint8_t* p = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x, p += 3) {
            // One clipped channel is enough to leave the pixel out, as its true brightness is then
            // unknown.
            if (std::max({p[0], p[1], p[2]}) >= ClippedValue) continue;
            // The weights add up to 1, so a grey pixel of 100 counts as 100.
            sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            ++counted;
        }
    }
    // Of 60,000 pixels, 599 are too few and 600 are enough. The test for 0 is needed for an image
    // without pixels, where the first comparison is 0 < 0 and the division would follow.
    if (counted * 100 < static_cast<long>(image.width()) * image.height() || counted == 0)
        return std::nullopt;
    return sum / static_cast<double>(counted);
}

// The first two reduce a frame to one mean and get their gains from FlickerGains; Comparable hands
// whole brightness profiles to PlanFlicker.
enum class Measure { EveryPixel, Unclipped, Comparable };

// Works in two passes, because a frame's gain depends on other frames too: all pictures are first
// measured on small decodes, then each is decoded at full size, corrected and turned into a
// FrameLook.
std::vector<FrameLook> SmoothedHere(const QString& folder, Measure measure) {
    QStringList paths;
    // Sorting by name puts the frames in sequence, which the fit over neighbouring frames relies
    // on.
    for (const QString& name : QDir(folder).entryList({QStringLiteral("IMG_*.jpg")}, QDir::Files, QDir::Name))
        paths << folder + '/' + name;
    std::vector<double> gains;
    std::vector<std::optional<BrightnessProfile>> profiles;
    std::vector<std::optional<double>> levels;
    for (const QString& path : paths) {
        // The conversion to three bytes a pixel is what UnclippedMean's pointer steps expect.
        const QImage small = LoadPictureForView(path, LevelDecodeView).convertToFormat(QImage::Format_RGB888);
        profiles.push_back(MeasureBrightness(small));
        levels.push_back(measure == Measure::Unclipped ? UnclippedMean(small) : profiles.back()->MeanLuma());
    }
    if (measure == Measure::Comparable) {
        // These pointers lead into `profiles`, so they are taken only after the last push_back,
        // which could have moved its elements. A frame without a profile keeps its place as a null
        // pointer, so positions still match the paths.
        std::vector<const BrightnessProfile*> frames;
        for (const auto& p : profiles)
            frames.push_back(p ? &*p : nullptr);
        for (const FlickerFit& fit : PlanFlicker(frames))
            gains.push_back(fit.Gain);
    } else {
        gains = FlickerGains(levels);
    }
    std::vector<FrameLook> looks;
    BitmapPicture picture;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // The gain is applied in place, so the surface must be filled anew from the file for every
        // frame.
        LoadPictureForSaving(paths[i], picture);
        ApplyFrameGain(picture.Bits.data(), picture.Width, picture.Height, picture.RowStride(),
                       gains[static_cast<size_t>(i)]);
        looks.push_back(
            LookOf(picture.Bits.data(), picture.Width, picture.Height, picture.RowStride(), 3, 2, 1, 0));
    }
    return looks;
}

} // namespace

FB_BENCH("flicker",
         "flicker smoothing against the flicker-free truth: sky, no bright areas, ramp, flash, clean, "
         "colours; ours beside ffmpeg's deflicker, lossless") {
    // Only a missing ffmpeg stops the benchmark; other tools reported as missing are ignored here.
    const QStringList missing = MissingFrameTools();
    if (missing.contains(QStringLiteral("ffmpeg"))) {
        std::printf("  needs ffmpeg: scripts/install-deps.sh --bench installs it\n");
        return;
    }
    const QString program = QStringLiteral(FLICKBROOK_PROGRAM);
    const QString baseline = qEnvironmentVariable("FB_FLICKER_BASELINE");
    const QString work = Work();
    const std::vector<FlickerScene> scenes = FlickerScenes();
    std::printf(
        "  %zu sequences of %zu frames of %dx%d; stops are stops of light, values taken as light to the "
        "power 1/2.2; ffmpeg: deflicker=size=9:mode=am\n",
        scenes.size(), scenes.front().truthStops.size(), Width, Height);
    std::fflush(stdout);

    struct Result {
        FlickerScene scene;
        std::vector<Side> sides;
    };
    std::vector<Result> results;
    for (size_t i = 0; i < scenes.size(); ++i) {
        const FlickerSequence sequence = MakeFlickerSequence(scenes[i], Width, Height);
        if (!sequence.ok) continue;
        // Decoded once per sequence and shared by our build and the baseline, while Theirs decodes
        // its own.
        const std::vector<FrameLook> truth = PictureLooks(sequence.truthFolder);
        const std::vector<FrameLook> pictures = PictureLooks(sequence.pictureFolder);
        Result result{scenes[i], {}};
        // Turn about: ffmpeg first on every other sequence.
        if (i % 2 == 1) result.sides.push_back(Theirs(sequence, work));
        result.sides.push_back(Ours(program, "ours", sequence, truth, pictures, work));
        if (i % 2 == 0) result.sides.push_back(Theirs(sequence, work));
        // The other build gets the same command and is judged by the same looks as ours, so the
        // two columns differ by the program alone.
        if (!baseline.isEmpty())
            result.sides.push_back(Ours(baseline, "before", sequence, truth, pictures, work));
        results.push_back(std::move(result));
    }
    // The movies can go now, since the tables are printed from the figures held in memory.
    QDir(work).removeRecursively();

    std::printf("\n| sequence | judged by | ours | ffmpeg |%s\n|---|---|---|---|%s\n",
                baseline.isEmpty() ? "" : " before |", baseline.isEmpty() ? "" : "---|");
    for (size_t i = 0; i < results.size(); ++i) {
        const Row row = RowFor(results[i].scene, i);
        // Looks a side up by name because the order of the sides alternates between sequences.
        // Wrapping the name in a QByteArray compares the text and not the two pointers.
        auto figure = [&](const char* who) {
            for (const Side& s : results[i].sides)
                if (QByteArray(s.name) == who)
                    return s.ok ? row.figure(s.figures) : QStringLiteral("(failed)");
            return QString();
        };
        std::printf("| %s | %s | %s | %s |", qPrintable(results[i].scene.name), row.criterion,
                    qPrintable(figure("ours")), qPrintable(figure("ffmpeg")));
        // The column appears only with a baseline, matching the header printed above.
        if (!baseline.isEmpty()) std::printf(" %s |", qPrintable(figure("before")));
        std::printf("\n");
    }

    std::printf(
        "\nEvery figure: flicker (mean frame-to-frame error against the truth, stops); ramp size off, lag; "
        "flash against its neighbours, neighbours moved; largest luma change of a frame; colour shift "
        "(levels); most clipped beyond the truth's and the picture's (share of pixels); seconds\n\n");
    std::printf(
        "| sequence | who | flicker | ramp | lag | flash | neighbours | most moved | colour | clipped vs "
        "truth | vs pictures | s |\n|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Result& r : results)
        for (const Side& s : r.sides)
            PrintAllFigures(r.scene.name, s);

    std::printf(
        "\nThe measure, in this process with the same fit: flicker removed\n\n| sequence | every pixel's "
        "mean luma | unclipped pixels' mean luma | the same darkest share in every frame "
        "|\n|---|---|---|---|\n");
    // The ramp, flash and clean sequences are left out, as this table shows only how much flicker
    // is removed. The check below covers a list with fewer than six scenes.
    for (size_t i : {size_t{0}, size_t{1}, size_t{5}}) {
        if (i >= scenes.size()) continue;
        const FlickerSequence sequence = MakeFlickerSequence(scenes[i], Width, Height);
        if (!sequence.ok) continue;
        const std::vector<FrameLook> truth = PictureLooks(sequence.truthFolder);
        const std::vector<FrameLook> pictures = PictureLooks(sequence.pictureFolder);
        std::printf("| %s |", qPrintable(scenes[i].name));
        for (Measure m : {Measure::EveryPixel, Measure::Unclipped, Measure::Comparable}) {
            // Truth, pictures and judge are the same for the three measures, so the columns of a
            // row differ only in how brightness was measured and fitted.
            const FlickerFigures f =
                Judge(scenes[i], truth, pictures, SmoothedHere(sequence.pictureFolder, m));
            std::printf(" %.3f -> %.3f (%.0f %%) |", f.flickerBefore, f.flickerAfter, f.Removed() * 100);
        }
        std::printf("\n");
        // Each row is flushed when complete, so it can be read while the next sequence is still
        // being worked on.
        std::fflush(stdout);
    }
}
