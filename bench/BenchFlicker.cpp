// SPDX-License-Identifier: GPL-3.0-or-later
// Flicker smoothing judged against the truth.
#include "Bench.h"
#include "FlickerFigures.h"
#include "FlickerScenes.h"

#include "movie/FlickerPlan.h"
#include "movie/FrameBrightness.h"
#include "movie/FrameGain.h"
#include "movie/PictureLevels.h"
#include "pictures/PictureCodec.h"

#include <QDir>
#include <cmath>
#include <cstdio>

namespace {

constexpr int Width = 1536;
constexpr int Height = 1024;

QStringList PicturesOf(const QString& folder) {
    QStringList paths;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("IMG_*.jpg")}, QDir::Files, QDir::Name))
        paths << folder + '/' + name;
    return paths;
}

FrameLook LookOfPicture(const BitmapPicture& p) {
    return LookOf(p.Bits.data(), p.Width, p.Height, p.RowStride(), 3, 2, 1, 0);
}

std::vector<FrameLook> LooksOf(const QString& folder) {
    std::vector<FrameLook> looks;
    BitmapPicture picture;
    for (const QString& path : PicturesOf(folder)) {
        LoadPictureForSaving(path, picture);
        looks.push_back(LookOfPicture(picture));
    }
    return looks;
}

// Ours in this process: each picture measured from its small decode, planned, and its full decode
// given its gain.
std::vector<FrameLook> SmoothedHere(const QString& folder, std::vector<double>& gains) {
    const QStringList paths = PicturesOf(folder);
    DecodedPictureLevels levels;
    std::vector<std::optional<BrightnessProfile>> profiles;
    for (const QString& path : paths)
        profiles.push_back(MeasureBrightness(LoadPictureForView(path, LevelDecodeView)));
    std::vector<const BrightnessProfile*> frames;
    for (const auto& p : profiles)
        frames.push_back(p ? &*p : nullptr);
    const std::vector<FlickerFit> plan = PlanFlicker(frames);
    std::vector<FrameLook> looks;
    BitmapPicture picture;
    gains.clear();
    for (qsizetype i = 0; i < paths.size(); ++i) {
        LoadPictureForSaving(paths[i], picture);
        const double gain = plan[static_cast<size_t>(i)].Gain;
        gains.push_back(gain);
        ApplyFrameGain(picture.Bits.data(), picture.Width, picture.Height, picture.RowStride(), gain);
        looks.push_back(LookOfPicture(picture));
    }
    return looks;
}

} // namespace

FB_BENCH("flicker.here", "flicker smoothing in this process against the truth (for tuning)") {
    std::printf("| sequence | flicker before | after | removed | ramp size | lag | flash | neighbours | most "
                "off | colour | clipped over truth | over pictures |\n|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const FlickerScene& scene : FlickerScenes()) {
        const FlickerSequence sequence = MakeFlickerSequence(scene, Width, Height);
        if (!sequence.ok) continue;
        const std::vector<FrameLook> truth = LooksOf(sequence.truthFolder);
        const std::vector<FrameLook> pictures = LooksOf(sequence.pictureFolder);
        std::vector<double> gains;
        const std::vector<FrameLook> smoothed = SmoothedHere(sequence.pictureFolder, gains);
        const FlickerFigures f = Judge(scene, truth, pictures, smoothed);
        if (qEnvironmentVariableIsSet("FB_FLICKER_FRAMES_SHOWN"))
            for (size_t i = 0; i < truth.size(); ++i)
                std::printf("  %2zu truth %6.1f (%4.1f%%) picture %6.1f (%4.1f%%) gain %.3f out %6.1f (%4.1f%%)  want %.3f\n", i,
                            truth[i].luma, truth[i].clipped * 100, pictures[i].luma, pictures[i].clipped * 100,
                            gains[i], smoothed[i].luma, smoothed[i].clipped * 100,
                            std::pow(std::exp2(scene.truthStops[i] - scene.pictureStops[i]), 1 / 2.2));
        double truthClipped = 0;
        for (const FrameLook& t : truth)
            truthClipped = std::max(truthClipped, t.clipped);
        std::printf("| %s (clipped up to %.0f %%) | %.3f | %.3f | %.0f %% | %+.1f %% | %+.2f | %+.1f %% | %.2f %% | "
                    "%.2f %% | %.2f | %+.2f %% | %+.2f %% |\n",
                    qPrintable(scene.name), truthClipped * 100, f.flickerBefore, f.flickerAfter, f.Removed() * 100,
                    f.rampSize * 100, f.rampLag, f.flashOff * 100, f.neighboursMoved * 100, f.mostGainOff * 100,
                    f.colourShift, f.clippedOverTruth * 100, f.clippedOverPictures * 100);
        std::fflush(stdout);
    }
}
