// SPDX-License-Identifier: GPL-3.0-or-later
// Flicker smoothing through the window: the movie's frames decoded back and their brightness
// compared with the pictures'.
#include "movie/MovieFixture.h"

#include "bitmap/SizeMismatchMarker.h"
#include "movie/MovieHost.h"
#include "movie/MovieWriter.h"
#include "pictures/PictureCodec.h"
#include "support/TestJpeg.h"
#include "video/BrightnessPlot.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <cmath>
#include <numeric>

namespace {

// The tests photograph one still scene at chosen shares of its brightness, make a movie of it
// through the window, decode the frames and judge them by their mean byte values. Most make the
// movie twice from the same list, as taken and smoothed, so that the first serves as the measure
// for the second. MeanStep boils a series of means down to one figure for flicker. The last test
// drives the movie writer directly, with a plain list in place of the window. The frame size is
// fixed here because the decoded bytes are cut into frames by it.
constexpr int Width = 160;
constexpr int Height = 120;

// The list stays loaded from one movie to the next, so a test can call MovieBrightness twice and
// differ in nothing but the smoothing.
class MovieFlickerTest : public MovieFixture {
protected:
    // One still scene, each picture at its own share of the scene's brightness; mid-grey enough
    // that no value clips at the brightest share used here, unless the scene is made `bright`: then
    // its upper half is a sky that clips more the brighter the picture.
    QStringList MakeExposures(const QString& folder, const std::vector<double>& shares, bool bright = false) {
        const QString path = MakeFolder(folder);
        // All pictures start from this one image, so only their share of brightness tells them
        // apart.
        const QImage scene = MakeTestImage(Width, Height, 3);
        QStringList pictures;
        for (size_t i = 0; i < shares.size(); ++i) {
            // The copy shares its data with the scene until scanLine is called for writing; from
            // then on the picture has its own and the scene stays as it was.
            QImage picture = scene;
            for (int y = 0; y < Height; ++y) {
                uint8_t* row = picture.scanLine(y);
                // Ordinary bytes are squeezed into 30 to 170.25, so a share of 1.15 reaches 195.8
                // at most. Sky bytes start at 200: a scene byte of 200 becomes 250, which a share
                // of 0.9 turns into 225, while 1.12 would give 280 and is cut to 255.
                const bool sky = bright && y < Height / 2;
                for (int x = 0; x < Width * 3; ++x)
                    row[x] = static_cast<uint8_t>(std::min(
                        255.0, std::round((sky ? 200 + row[x] * 0.25 : row[x] * 0.55 + 30) * shares[i])));
            }
            const QString name = path + QStringLiteral("/IMG_%1.jpg").arg(i + 1, 4, 10, QChar('0'));
            WriteBytes(name, EncodeTestJpeg(picture, 92));
            pictures << name;
        }
        return pictures;
    }

    // The mean byte value of each frame of a movie.
    static std::vector<double> FrameMeans(const QString& movie) {
        const QByteArray frames = DecodedOf(movie.toStdString());
        const qsizetype frameBytes = qsizetype{Width} * Height * 3;
        std::vector<double> means;
        // A frame is 160 * 120 * 3 = 57600 bytes. An incomplete frame at the end is left out, and
        // a movie that decodes to nothing gives an empty result, so callers check the count.
        for (qsizetype at = 0; at + frameBytes <= frames.size(); at += frameBytes) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(frames.constData() + at);
            means.push_back(std::accumulate(bytes, bytes + frameBytes, 0.0) /
                            static_cast<double>(frameBytes));
        }
        return means;
    }

    // Makes the movie of the window's list with flicker smoothing on or off (uncompressed frames,
    // the pictures' size); the mean byte value of each of its frames.
    std::vector<double> MovieBrightness(fMain& w, const QString& name, bool smooth) {
        // The two kinds get different names, so the smoothed movie does not replace the one as
        // taken.
        const QString movie = WorkFolder() + '/' + name + (smooth ? "-smoothed.avi" : "-as-taken.avi");
        MakeUncompressedMovie(w, movie, smooth);
        EXPECT_EQ(w.lblPreview->text(), "AVI is ready");
        return FrameMeans(movie);
    }

    // Create Movie on the window's list into `movie`: uncompressed frames at the pictures' size.
    void MakeUncompressedMovie(fMain& w, const QString& movie, bool smooth) {
        fileDialogs.Answer(movie);
        CompressionChoice choice;
        choice.fccHandler = FullFrames;
        choice.smoothFlicker = smooth;
        compression.answers.push_back(choice);
        w.cmdWriteAVI_Click();
    }

    // The average change from one frame to the next, relative to the mean of the two, so that dark
    // and bright series compare alike. Levels alternating between 115 and 85 give 30 / 100 = 0.3
    // at each step. At least two levels are needed, since the sum is divided by their number less
    // one.
    static double MeanStep(const std::vector<double>& levels) {
        double sum = 0;
        for (size_t i = 1; i < levels.size(); ++i)
            sum += std::abs(levels[i] - levels[i - 1]) / ((levels[i] + levels[i - 1]) / 2);
        return sum / static_cast<double>(levels.size() - 1);
    }
};

TEST_F(MovieFlickerTest, AlternatingFlickerShrinksAtLeastFiveFoldEitherWay) {
    std::vector<double> shares;
    for (int i = 0; i < 20; ++i)
        shares.push_back(i % 2 == 0 ? 1.15 : 0.85);
    // Reversing changes which frame comes before which, so the smoothing has to follow movie order
    // to pass both rounds.
    for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "backwards" : "forwards");
        const QString folder = reverse ? "backwards" : "forwards";
        fMain& w = StartWithList(folder, MakeExposures(folder, shares));
        w.chkReverse->setChecked(reverse);
        const std::vector<double> taken = MovieBrightness(w, folder, false);
        const std::vector<double> smoothed = MovieBrightness(w, folder, true);
        ASSERT_EQ(taken.size(), shares.size());
        ASSERT_EQ(smoothed.size(), shares.size());
        // The shares alone give a step of 0.3; the lower bound leaves room for rounding and JPEG
        // loss, and makes sure there is flicker to remove.
        EXPECT_GT(MeanStep(taken), 0.25) << "the pictures flicker";
        EXPECT_LT(MeanStep(smoothed), MeanStep(taken) / 5);
    }
}

TEST_F(MovieFlickerTest, FlickerUnderABrightSkyThatClipsIsSmoothedToo) {
    // The brighter pictures lose ever more of the sky to white: measured on what was left
    // unclipped, they would look hardly brighter than the darker ones.
    std::vector<double> shares;
    // Without clipping the step would be 0.22 / 1.01, about 0.22. Clipping in the sky makes the
    // measured step smaller, and the smoothed movie must still stay below a quarter of it.
    for (int i = 0; i < 20; ++i)
        shares.push_back(i % 2 == 0 ? 1.12 : 0.9);
    fMain& w = StartWithList("sky", MakeExposures("sky", shares, true));
    const std::vector<double> taken = MovieBrightness(w, "sky", false);
    const std::vector<double> smoothed = MovieBrightness(w, "sky", true);
    ASSERT_EQ(smoothed.size(), shares.size());
    EXPECT_LT(MeanStep(smoothed), MeanStep(taken) / 4);
}

TEST_F(MovieFlickerTest, TheCompressionDialogIsShownTheBrightnessOfTheMarkedFramesInMovieOrder) {
    std::vector<double> shares(12, 1.0);
    shares[2] = 1.6; // a flash
    const QStringList pictures = MakeExposures("strip", shares);
    for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "backwards" : "forwards");
        // Entry 7 is left unmarked, so the plot has to count frames of the movie and not entries
        // of the list.
        fMain& w = StartWithList("strip", pictures, {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11});
        w.chkReverse->setChecked(reverse);
        compression.watchBrightness = true;
        // The scripted dialog outlives a round of this loop, so the plots of the round before must
        // go for the count below to hold.
        compression.plots.clear();
        MovieBrightness(w, reverse ? "strip-backwards" : "strip", true);
        ASSERT_EQ(compression.plots.size(), 1u);
        const BrightnessPlot& plot = compression.plots.front();
        ASSERT_EQ(plot.points.size(), 11u) << "one point for each marked picture";
        // Eleven pictures are marked and the flash is number 2 of them counting from zero;
        // backwards it is 11 - 1 - 2 = 8.
        const size_t flash = reverse ? 8 : 2;
        for (size_t i = 0; i < plot.points.size(); ++i)
            EXPECT_EQ(plot.points[i].outlier, i == flash) << "frame " << i;
        // The summary counts frames from one, so it names frame 3 forwards and frame 9 backwards.
        EXPECT_TRUE(plot.summary.endsWith(QStringLiteral("; 1 outlier at frame %1").arg(flash + 1)))
            << plot.summary.toStdString();
        EXPECT_EQ(compression.brightness, nullptr) << "the window lets go of the source after the movie";
    }
}

TEST_F(MovieFlickerTest, ASteadyRampComesOutAsTheSameRamp) {
    std::vector<double> shares;
    // The shares climb from 0.6 to 1.17. Smoothing that pulled frames toward one overall level
    // would brighten the start and darken the end, and the ratios below would show it.
    for (int i = 0; i < 20; ++i)
        shares.push_back(0.6 + 0.03 * i);
    fMain& w = StartWithList("ramp", MakeExposures("ramp", shares));
    const std::vector<double> taken = MovieBrightness(w, "ramp", false);
    const std::vector<double> smoothed = MovieBrightness(w, "ramp", true);
    ASSERT_EQ(smoothed.size(), taken.size());
    for (size_t i = 0; i < taken.size(); ++i)
        EXPECT_NEAR(smoothed[i] / taken[i], 1.0, 0.03) << "frame " << i;
}

TEST_F(MovieFlickerTest, ASingleDarkFrameIsLiftedAndItsNeighboursStay) {
    std::vector<double> shares(12, 1.0);
    shares[5] = 0.35;
    fMain& w = StartWithList("dark", MakeExposures("dark", shares));
    const std::vector<double> taken = MovieBrightness(w, "dark", false);
    const std::vector<double> smoothed = MovieBrightness(w, "dark", true);
    ASSERT_EQ(smoothed.size(), taken.size());
    // The dark frame is measured against its untouched neighbour, which has the brightness it
    // should have been lifted to.
    EXPECT_NEAR(smoothed[5] / taken[4], 1.0, 0.05) << "lifted from " << taken[5] << " to " << smoothed[5];
    // Frame 5 is left out. The others must stay within one percent, so the dark frame may not drag
    // its neighbours down.
    for (const size_t i : {0u, 1u, 2u, 3u, 4u, 6u, 7u, 8u, 9u, 10u, 11u})
        EXPECT_NEAR(smoothed[i] / taken[i], 1.0, 0.01) << "frame " << i;
}

TEST_F(MovieFlickerTest, OnlyTheMarkedPicturesAreNeighbours) {
    // Every other picture is dark, and none of them is marked: the frames do not flicker.
    std::vector<double> shares;
    std::vector<int> marked;
    for (int i = 0; i < 16; ++i) {
        shares.push_back(i % 2 == 0 ? 1.0 : 0.5);
        // The eight marked pictures all have a share of 1.0. If the unmarked ones at 0.5 were
        // taken for neighbours, the smoothed frames would move away from those as taken.
        if (i % 2 == 0) marked.push_back(i);
    }
    const QStringList pictures = MakeExposures("marked", shares);
    fMain& w = StartWithList("marked", pictures, marked);
    const std::vector<double> taken = MovieBrightness(w, "marked", false);
    const std::vector<double> smoothed = MovieBrightness(w, "marked", true);
    ASSERT_EQ(smoothed.size(), marked.size());
    for (size_t i = 0; i < taken.size(); ++i)
        EXPECT_NEAR(smoothed[i], taken[i], 0.05) << "frame " << i;
}

TEST_F(MovieFlickerTest, APictureThatDoesNotDecodeRepeatsTheFrameBeforeItAsSmoothed) {
    std::vector<double> shares;
    for (int i = 0; i < 10; ++i)
        shares.push_back(i % 2 == 0 ? 1.15 : 0.85);
    const QStringList pictures = MakeExposures("undecodable", shares);
    fMain& w = StartWithList("undecodable", pictures);
    // The file is overwritten after the list has loaded, so the entry is still there and marked,
    // and decoding fails only while the movie is made.
    WriteTextAsJpg(pictures[4]);
    const QString movie = WorkFolder() + "/undecodable.avi";
    MakeUncompressedMovie(w, movie, true);

    const QByteArray frames = DecodedOf(movie.toStdString());
    const qsizetype frameBytes = qsizetype{Width} * Height * 3;
    // The picture that fails still takes up its place: ten entries give ten frames.
    ASSERT_EQ(frames.size(), frameBytes * 10);
    // Frames 3 and 4 have shares of 0.85 and 1.15 and would not match if frame 4 had been decoded.
    // The comparison sits inside EXPECT_TRUE, so a failure does not print both frames byte by
    // byte.
    EXPECT_TRUE(frames.mid(3 * frameBytes, frameBytes) == frames.mid(4 * frameBytes, frameBytes));
}

// Every marked picture of a plain list, as a caller without a window has it.
class PlainList : public MovieHost {
public:
    explicit PlainList(QStringList paths) : paths_(std::move(paths)) {}
    int EntryCount() const override { return static_cast<int>(paths_.size()); }
    // The index is not checked here, so it must lie between 0 and EntryCount() - 1.
    QString EntryPath(int entry) const override { return paths_[entry]; }
    bool IsMarked(int) const override { return true; }

private:
    QStringList paths_;
};

TEST_F(MovieFlickerTest, AChoiceGivenWithoutTheDialogSmoothsAlike) {
    std::vector<double> shares;
    for (int i = 0; i < 12; ++i)
        shares.push_back(i % 2 == 0 ? 1.15 : 0.85);
    PlainList list(MakeExposures("without_dialog", shares));
    MovieSettings settings;
    settings.outputPath = WorkFolder() + "/without_dialog.avi";
    settings.temporaryBitmap = TempFolder() + "/without_dialog.bmp";
    CompressionChoice choice;
    choice.fccHandler = FullFrames;
    choice.smoothFlicker = true;
    // With the choice already in the settings, the run needs no dialog, and none is scripted for
    // it.
    settings.compression = choice;
    // These are declared ahead of the writer and so are destroyed after it.
    PAVIFILE file = 0;
    BitmapPicture surface;
    FlagMarker marker;
    MovieWriter writer(settings, file, surface, marker, messages, list);
    ASSERT_EQ(writer.Run(), MovieOutcome::Finished);

    const std::vector<double> means = FrameMeans(settings.outputPath);
    ASSERT_EQ(means.size(), shares.size());
    // No movie as taken is made here, so the bound comes from the shares: (1.15 - 0.85) / 1.0 =
    // 0.3, and a fifth of that is 0.06.
    EXPECT_LT(MeanStep(means), 0.3 / 5);
}

} // namespace
