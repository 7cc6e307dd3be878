// SPDX-License-Identifier: GPL-3.0-or-later
// What flicker smoothing learns of a frame: how its values spread in each channel.
#include "movie/FrameBrightness.h"
#include "pictures/PictureCodec.h"
#include "support/TestJpeg.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

BitmapPicture FilledBitmap(int width, int height, uint8_t blue, uint8_t green, uint8_t red) {
    BitmapPicture picture;
    picture.Width = width;
    picture.Height = height;
    picture.Bits.assign(static_cast<size_t>(picture.RowStride()) * height, 0xEE); // pad bytes are no pixels
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are RowStride() bytes apart, which can be more than three times the width, and
            // each pixel is stored blue first.
            uint8_t* pixel = picture.Bits.data() + picture.RowStride() * y + 3 * x;
            pixel[0] = blue;
            pixel[1] = green;
            pixel[2] = red;
        }
    return picture;
}

TEST(FrameBrightness, CountsEachChannelInEitherChannelOrder) {
    QImage image(5, 3, QImage::Format_RGB888);
    image.fill(QColor(200, 100, 252));
    image.setPixelColor(0, 0, QColor(0, 100, 252));
    // The image stores red first and the bitmap blue first, yet channel 0 is red and 2 is blue in
    // both profiles. Red counts are not compared here, since only the image has a pixel with red
    // at 0.
    for (const BrightnessProfile& p :
         {*MeasureBrightness(image), *MeasureBrightness(FilledBitmap(5, 3, 252, 100, 200))}) {
        EXPECT_EQ(p.Pixels, 15u);
        EXPECT_EQ(p.Count(1, 100), 15);
        EXPECT_EQ(p.Count(2, 252), 15);
        EXPECT_DOUBLE_EQ(p.ClippedShare(2), 1.0) << "blue at 252 counts as clipped";
        EXPECT_DOUBLE_EQ(p.ClippedShare(0), 0.0);
    }
    const BrightnessProfile p = *MeasureBrightness(image);
    // One pixel of the fifteen has no red, so the mean is 200 * 14 / 15, about 186.7.
    EXPECT_NEAR(p.ChannelMean(0), 200 * 14 / 15.0, 1e-9);
    EXPECT_NEAR(p.MeanLuma(), 0.299 * p.ChannelMean(0) + 0.587 * 100 + 0.114 * 252, 1e-9);
}

TEST(FrameBrightness, ALargePictureIsCountedInUnitsThatFit) {
    QImage image(600, 400, QImage::Format_RGB888);
    image.fill(QColor(10, 20, 30));
    // The top row is one of 400, so 600 of the 240000 pixels have a red of 250 and the others keep
    // 10.
    for (int x = 0; x < 600; ++x)
        image.setPixelColor(x, 0, QColor(250, 20, 30));
    const BrightnessProfile p = *MeasureBrightness(image);
    EXPECT_GT(p.Unit, 1u) << "240000 of one value do not fit in 16 bits";
    // Counts kept in units larger than one pixel are rounded, hence shares within a tolerance
    // instead of exact numbers.
    EXPECT_NEAR(p.Count(0, 10) / 240000.0, 399 / 400.0, 1e-4);
    // A value of 250 already counts as clipped.
    EXPECT_NEAR(p.ClippedShare(0), 1 / 400.0, 1e-4);
}

TEST(FrameBrightness, NothingWithoutPixels) {
    EXPECT_FALSE(MeasureBrightness(QImage()));
    EXPECT_FALSE(MeasureBrightness(BitmapPicture{}));
}

TEST(FrameBrightness, ASmallDecodeStandsInForTheFrame) {
    QTemporaryDir dir;
    const QString jpeg = dir.filePath("picture.jpg");
    WriteTestJpeg(jpeg, 1600, 1200, 7);
    BitmapPicture frame;
    LoadPictureForSaving(jpeg, frame);
    // The decode is an eighth of 1600 by 1200, still larger than the 64 by 64 asked for.
    const QImage small = LoadPictureForView(jpeg, QSize(64, 64));
    ASSERT_EQ(small.size(), QSize(200, 150));

    const BrightnessProfile full = *MeasureBrightness(frame);
    const BrightnessProfile view = *MeasureBrightness(small);
    // Brightness is compared as a ratio, within one percent; the clipped shares below are compared
    // by plain difference.
    EXPECT_NEAR(view.MeanLuma() / full.MeanLuma(), 1.0, 0.01) << full.MeanLuma();
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(view.ClippedShare(c), full.ClippedShare(c), 0.01) << "channel " << c;
}

TEST(FrameBrightness, StopsOfLightTakeValuesAsLightToThePowerOneOver2Point2) {
    EXPECT_NEAR(StopsOfLight(std::pow(2.0, 1 / 2.2)), 1.0, 1e-12);
    EXPECT_NEAR(StopsOfLight(1.0), 0.0, 1e-12);
    // The argument is a ratio of stored values, not of light: the result is 2.2 times its base-2
    // logarithm, so half the value is 2.2 stops down, not one.
    EXPECT_NEAR(StopsOfLight(0.5), -2.2, 1e-12);
}

} // namespace
