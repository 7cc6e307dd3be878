// The small decodes flicker smoothing measures the pictures ahead with.
#include "movie/PictureLevels.h"
#include "platform/PictureCodec.h"
#include "movie/FrameBrightness.h"
#include "support/TestJpeg.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(PictureLevels, MeasuresASmallDecodeAndNeverRaises) {
    QTemporaryDir dir;
    const QString good = dir.filePath("good.jpg");
    const QString truncated = dir.filePath("truncated.jpg");
    const QString text = dir.filePath("text.jpg");
    WriteTestJpeg(good, 1600, 1200, 4);
    WriteTruncatedJpeg(truncated, 1600, 1200);
    WriteTextAsJpg(text);
    DecodedPictureLevels levels;

    const PictureLevel measured = levels.Measure(good);
    EXPECT_TRUE(measured.Decoded);
    EXPECT_EQ(measured.Size, levels.MeasuredSize(QSize(1600, 1200)));
    EXPECT_EQ(measured.Size, QSize(200, 150));
    EXPECT_EQ(measured.Brightness, PictureBrightness(LoadPictureForView(good, measured.Size)));

    for (const QString& bad : {truncated, text, dir.filePath("missing.jpg")})
        EXPECT_FALSE(levels.Measure(bad).Decoded) << bad.toStdString();
}

} // namespace
