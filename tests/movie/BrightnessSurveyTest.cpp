// SPDX-License-Identifier: GPL-3.0-or-later
// The brightness of a movie's pictures measured once on worker threads, for the compression
// dialog's strip and for the frame loop alike.
#include "movie/BrightnessSurvey.h"
#include "movie/BrightnessFixtures.h"
#include "pictures/PictureCodec.h"
#include "support/TestJpeg.h"
#include "support/WorkerWatch.h"

#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Pictures of one scene at the given exposures, as IMG_0001.jpg... The scene clips nowhere at
// the exposures that are no flash.
std::vector<QString> Pictures(const QTemporaryDir& dir, const std::vector<double>& gains,
                              QSize size = {320, 240}) {
    // Darkening to 0.8 first leaves headroom: the brightest value, 255, drops to 204, and a gain
    // of 1.1 brings it to about 224. A gain of 1.6 would need 326 and so clips, as a flash does.
    const QImage scene = Exposed(SkyScene(size.width(), size.height()), 0.8);
    std::vector<QString> paths;
    for (size_t i = 0; i < gains.size(); ++i) {
        paths.push_back(dir.filePath(QStringLiteral("IMG_%1.jpg").arg(i + 1, 4, 10, QChar('0'))));
        WriteBytes(paths.back(), EncodeTestJpeg(Exposed(scene, gains[i]), 92));
    }
    return paths;
}

// Polls until the plot is complete, for at least ten seconds in all (2000 waits of 5 ms). On
// running out it records a failure and still returns the latest plot, so callers must not assume
// that it is complete.
BrightnessPlot CompletePlot(BrightnessSurvey& survey) {
    for (int wait = 0; wait < 2000; ++wait) {
        const BrightnessPlot plot = survey.Plot();
        if (plot.complete) return plot;
        QThread::msleep(5);
    }
    // ADD_FAILURE lets the function go on to return a value; the fatal assertions of the test
    // library work only in functions returning void.
    ADD_FAILURE() << "the plot never completed";
    return survey.Plot();
}

// The flash is tested before the parity, so flashAt = 9 gives frame index 9 a gain of 1.6, not the
// 1.06 of other odd frames. Even ones get 0.92.
std::vector<double> Flickering(int count, int flashAt) {
    std::vector<double> gains;
    for (int i = 0; i < count; ++i)
        gains.push_back(i == flashAt ? 1.6 : i % 2 == 0 ? 0.92 : 1.06);
    return gains;
}

TEST(BrightnessSurvey, ThePlotFillsInAsThePicturesAreMeasured) {
    QTemporaryDir dir;
    const std::vector<QString> pictures = Pictures(dir, Flickering(14, 9));
    // Declared before the survey so that it is destroyed after it, as the survey is given a hook
    // made from it.
    DecodeGate gate;
    gate.Hold(pictures[6]);
    BrightnessSurvey survey(pictures, pictures[0], {2, gate.Hook()});
    BrightnessPlot plot = survey.Plot();
    EXPECT_EQ(plot.points.size(), pictures.size());
    EXPECT_EQ(plot.measuredFrames, 0) << "nothing is measured before it is asked for";

    survey.StartMeasuring();
    // Waiting for the held decode to begin fixes the moment of the next checks: the picture at
    // index 6 is under way but cannot finish, so the plot is sure to be partial.
    gate.WaitForDecodeOf(pictures[6]);
    plot = survey.Plot();
    EXPECT_FALSE(plot.complete);
    EXPECT_TRUE(plot.summary.isEmpty());
    EXPECT_FALSE(plot.points[6].measured);
    EXPECT_TRUE(plot.points[0].measured);
    EXPECT_FALSE(plot.points[0].target) << "frame 1 is fitted with frame 7, which is not measured";

    // Has to come before CompletePlot, which would otherwise poll until it gives up on the held
    // picture.
    gate.ReleaseAll();
    plot = CompletePlot(survey);
    EXPECT_EQ(plot.measuredFrames, 14);
    for (size_t i = 0; i < plot.points.size(); ++i) {
        const BrightnessPoint& p = plot.points[i];
        // Fatal, because the lines below dereference the optional target.
        ASSERT_TRUE(p.measured && p.target) << "frame " << i;
        EXPECT_EQ(p.outlier, i == 9) << "frame " << i;
        // The flash's blown highlights cannot come back: its mean stays a little low.
        EXPECT_NEAR(*p.target / *plot.points[0].target, 1.0, i == 9 ? 0.1 : 0.03) << "frame " << i;
    }
    // Frames are numbered from 1 in the summary, so index 9 reads as frame 10.
    EXPECT_TRUE(plot.summary.endsWith("; 1 outlier at frame 10")) << plot.summary.toStdString();
    // One decode per picture shows that repeated calls to Plot do not cause pictures to be
    // measured again.
    for (const QString& picture : pictures)
        EXPECT_EQ(gate.Decodes(picture), 1) << picture.toStdString();
}

TEST(BrightnessSurvey, TheLoopTakesWhatWasMeasuredAndMeasuresAChangedPictureAgain) {
    QTemporaryDir dir;
    const std::vector<QString> pictures = Pictures(dir, {0.9, 1.0, 1.1, 1.0});
    DecodeGate gate;
    BrightnessSurvey survey(pictures, pictures[0], {2, gate.Hook()});
    survey.StartMeasuring();
    // Waiting for completion makes the decode counts at the end exact: by now the workers have
    // measured every picture once.
    CompletePlot(survey);

    const PictureLevel before = survey.Measure(pictures[1]);
    // The expected value is decoded here without the survey, so it does not add to the gate's
    // counts.
    EXPECT_EQ(before.Brightness, MeasureBrightness(LoadPictureForView(pictures[1], LevelDecodeView)));
    // Overwrites the file under the same path after it was measured. The new exposure is 0.5 of
    // the scene against 0.88 before (0.8 times 1.1), so a stale level would differ.
    WriteBytes(pictures[2], EncodeTestJpeg(Exposed(SkyScene(320, 240), 0.5), 92));
    const PictureLevel changed = survey.Measure(pictures[2]);
    EXPECT_EQ(changed.Brightness, MeasureBrightness(LoadPictureForView(pictures[2], LevelDecodeView)));
    EXPECT_EQ(gate.Decodes(pictures[1]), 1);
    // Once by the workers and once more for the rewritten file, whereas the untouched picture
    // above was answered from the stored measurement.
    EXPECT_EQ(gate.Decodes(pictures[2]), 2);
}

TEST(BrightnessSurvey, WithoutWorkersTheLoopMeasuresItself) {
    QTemporaryDir dir;
    const std::vector<QString> pictures = Pictures(dir, {0.9, 1.0});
    DecodeGate gate;
    BrightnessSurvey survey(pictures, pictures[0], {1, gate.Hook()});
    // Stopping comes before Expect on purpose: announcing pictures to a stopped survey must not
    // set off any decoding, which the count of 0 for the first picture confirms.
    survey.Stop();
    survey.Expect(pictures);
    const PictureLevel level = survey.Measure(pictures[1]);
    EXPECT_TRUE(level.Decoded);
    EXPECT_EQ(level.Size, ViewDecodeSize(QSize(320, 240), LevelDecodeView));
    EXPECT_EQ(gate.Decodes(pictures[0]), 0) << "a stopped survey starts no worker";
    // A file that cannot be read is reported through the Decoded flag.
    EXPECT_FALSE(survey.Measure(dir.filePath("missing.jpg")).Decoded);
}

TEST(BrightnessSurvey, PicturesOfAnotherSizeAndPicturesThatDoNotDecodeAreGaps) {
    QTemporaryDir dir, otherDir;
    std::vector<QString> pictures = Pictures(dir, std::vector<double>(8, 1.0));
    const QString broken = dir.filePath("broken.jpg");
    WriteTextAsJpg(broken);
    // Written to a second folder because Pictures starts its numbering at IMG_0001.jpg on each
    // call and would overwrite the first picture here.
    pictures[3] = Pictures(otherDir, {1.0}, {640, 480})[0];
    pictures[5] = broken;
    BrightnessSurvey survey(pictures, pictures[0]);
    survey.StartMeasuring();
    // Completion does not depend on every picture yielding a level: the plot has to finish with
    // two gaps in it.
    const BrightnessPlot plot = CompletePlot(survey);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const bool gap = i == 3 || i == 5;
        EXPECT_EQ(plot.points[i].measured.has_value(), !gap) << "frame " << i;
        EXPECT_FALSE(plot.points[i].outlier) << "frame " << i;
    }
}

TEST(BrightnessSurvey, GoesWithoutWaitingForPicturesNotStarted) {
    QTemporaryDir dir;
    const std::vector<QString> pictures = Pictures(dir, std::vector<double>(40, 1.0));
    {
        // The inner scope destroys the survey right after measuring was started on 40 pictures, so
        // the thread count below is taken once its destructor has run.
        BrightnessSurvey survey(pictures, pictures[0], {2, {}});
        survey.StartMeasuring();
    }
    EXPECT_EQ(ThreadCountAfterJoins("brightness"), 0);
}

} // namespace
