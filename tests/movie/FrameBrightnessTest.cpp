// SPDX-License-Identifier: GPL-3.0-or-later
// A frame's brightness as flicker smoothing measures it.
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
            uint8_t* pixel = picture.Bits.data() + picture.RowStride() * y + 3 * x;
            pixel[0] = blue;
            pixel[1] = green;
            pixel[2] = red;
        }
    return picture;
}

TEST(FrameBrightness, IsTheMeanLumaInEitherChannelOrder) {
    QImage image(5, 3, QImage::Format_RGB888);
    image.fill(QColor(200, 0, 0));
    EXPECT_NEAR(*PictureBrightness(image), 200 * 77 / 256.0, 1e-9);
    EXPECT_NEAR(*PictureBrightness(FilledBitmap(5, 3, 0, 0, 200)), 200 * 77 / 256.0, 1e-9);
    image.fill(QColor(0, 0, 200));
    EXPECT_NEAR(*PictureBrightness(image), 200 * 29 / 256.0, 1e-9);
    EXPECT_NEAR(*PictureBrightness(FilledBitmap(5, 3, 200, 0, 0)), 200 * 29 / 256.0, 1e-9);
}

TEST(FrameBrightness, LeavesClippedPixelsOut) {
    QImage image(10, 10, QImage::Format_RGB888);
    image.fill(QColor(100, 100, 100));
    // A blown-out sky over the top half, and one channel clipped in a row of its own.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            image.setPixelColor(x, y, QColor(255, 255, 255));
    for (int x = 0; x < 10; ++x)
        image.setPixelColor(x, 6, QColor(90, 250, 90));
    EXPECT_NEAR(*PictureBrightness(image), 100, 0.01);
}

TEST(FrameBrightness, APictureAlmostAllClippedOrEmptyHasNone) {
    QImage white(100, 100, QImage::Format_RGB888);
    white.fill(Qt::white);
    white.setPixelColor(0, 0, QColor(10, 10, 10));
    EXPECT_FALSE(PictureBrightness(white));
    EXPECT_FALSE(PictureBrightness(QImage()));
    EXPECT_FALSE(PictureBrightness(BitmapPicture{}));
    for (int x = 0; x < 100; ++x)
        white.setPixelColor(x, 1, QColor(10, 10, 10));
    EXPECT_NEAR(*PictureBrightness(white), 10, 0.5) << "one row in a hundred is enough";
}

TEST(FrameBrightness, ASmallDecodeStandsInForTheFrame) {
    QTemporaryDir dir;
    const QString jpeg = dir.filePath("picture.jpg");
    WriteTestJpeg(jpeg, 1600, 1200, 7);
    BitmapPicture frame;
    LoadPictureForSaving(jpeg, frame);
    const QImage small = LoadPictureForView(jpeg, QSize(64, 64));
    ASSERT_EQ(small.size(), QSize(200, 150));

    const double full = *PictureBrightness(frame);
    EXPECT_NEAR(*PictureBrightness(small) / full, 1.0, 0.01) << full;
}

} // namespace
