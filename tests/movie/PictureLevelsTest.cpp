// SPDX-License-Identifier: GPL-3.0-or-later
// The small decodes flicker smoothing measures the pictures ahead with: on the caller's thread, or
// surveyed on worker threads, with the same results.
#include "movie/PictureLevels.h"
#include "movie/BrightnessSurvey.h"
#include "movie/FrameBrightness.h"
#include "pictures/PictureCodec.h"
#include "support/TestJpeg.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Source {
    const char* name;
    std::function<std::unique_ptr<PictureLevels>()> make;
};

const Source Sources[] = {
    {"on the caller's thread", [] { return std::make_unique<DecodedPictureLevels>(); }},
    {"surveyed",
     [] {
         return std::make_unique<SurveyedPictureLevels>(
             std::make_shared<BrightnessSurvey>(std::vector<QString>{}, QString()));
     }},
};

TEST(PictureLevels, MeasuresASmallDecodeAndNeverRaises) {
    QTemporaryDir dir;
    const QString good = dir.filePath("good.jpg");
    const QString truncated = dir.filePath("truncated.jpg");
    const QString text = dir.filePath("text.jpg");
    const QString missing = dir.filePath("missing.jpg");
    WriteTestJpeg(good, 1600, 1200, 4);
    WriteTruncatedJpeg(truncated, 1600, 1200);
    WriteTextAsJpg(text);
    for (const Source& source : Sources) {
        SCOPED_TRACE(source.name);
        const std::unique_ptr<PictureLevels> levels = source.make();
        levels->Expect({good, truncated, text, missing});

        const PictureLevel measured = levels->Measure(good);
        EXPECT_TRUE(measured.Decoded);
        EXPECT_EQ(measured.Size, levels->MeasuredSize(QSize(1600, 1200)));
        EXPECT_EQ(measured.Size, QSize(200, 150));
        EXPECT_EQ(measured.Brightness, MeasureBrightness(LoadPictureForView(good, measured.Size)));

        for (const QString& bad : {truncated, text, missing})
            EXPECT_FALSE(levels->Measure(bad).Decoded) << bad.toStdString();
    }
}

TEST(PictureLevels, APictureChangedAfterItWasExpectedIsMeasuredAsItIsNow) {
    QTemporaryDir dir;
    const QString picture = dir.filePath("picture.jpg");
    QImage dark(800, 600, QImage::Format_RGB888);
    dark.fill(QColor(40, 40, 40));
    // Of another size too, so the file is told apart by its length as well as its time.
    QImage bright(640, 480, QImage::Format_RGB888);
    bright.fill(QColor(160, 160, 160));
    for (const Source& source : Sources) {
        SCOPED_TRACE(source.name);
        WriteBytes(picture, EncodeTestJpeg(dark));
        const std::unique_ptr<PictureLevels> levels = source.make();
        levels->Expect({picture});
        // Whether or not a worker has read it by now, the picture measured is the one there now.
        WriteBytes(picture, EncodeTestJpeg(bright));
        EXPECT_NEAR(levels->Measure(picture).Brightness->MeanLuma(), 160, 2);
    }
}

} // namespace
