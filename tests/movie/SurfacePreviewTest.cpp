// SPDX-License-Identifier: GPL-3.0-or-later
// The movie's preview, made from the picture the hidden surface holds instead of a second decode.
#include "movie/SurfacePreview.h"
#include "support/TestJpeg.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Mean absolute difference per byte between two images of one size.
double MeanDifference(const QImage& a, const QImage& b) {
    // Both images go to RGB888 first, so the loops compare the same channels whatever format each
    // arrived in. The loops take their bounds from the first image, so callers must check that the
    // sizes match.
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int i = 0; i < x.width() * 3; ++i) sum += std::abs(x.constScanLine(row)[i] - y.constScanLine(row)[i]);
    // An empty image would divide zero by zero and give NaN.
    return sum / (static_cast<double>(x.width()) * x.height() * 3);
}

// The surface comes from the saving decode, so its rows are stored bottom-up in BGR, which the
// preview has to undo.
BitmapPicture SurfaceOf(const QString& jpeg) {
    BitmapPicture picture;
    LoadPictureForSaving(jpeg, picture);
    return picture;
}

TEST(SurfacePreview, ShowsThePictureAtTheViewsSizeLikeADecodeForTheView) {
    QTemporaryDir dir;
    const QString jpeg = dir.filePath("picture.jpg");
    WriteTestJpeg(jpeg, 1201, 799, 3);
    const QSize view(564, 423);

    const QImage preview = PreviewOfSurface(SurfaceOf(jpeg), view);

    ASSERT_EQ(preview.size(), view) << "the view stretches its picture anyway";
    // Half of 1201x799 is 601x400, too low for 423 rows, so this decode comes at full size and is
    // then stretched to 564x423 without keeping its proportions.
    const QImage decoded = LoadPictureForView(jpeg, view).scaled(view, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(MeanDifference(preview, decoded), 6) << "the same picture, the right way up and in its colours";
    EXPECT_GT(MeanDifference(preview, decoded.mirrored(false, true)), 20) << "a picture upside down would pass";
}

TEST(SurfacePreview, PictureSmallerThanTheViewComesBackWhole) {
    QTemporaryDir dir;
    const QString jpeg = dir.filePath("small.jpg");
    WriteTestJpeg(jpeg, 33, 17, 5);

    const QImage preview = PreviewOfSurface(SurfaceOf(jpeg), QSize(564, 423));

    ASSERT_EQ(preview.size(), QSize(33, 17));
    EXPECT_EQ(MeanDifference(preview, QImage(jpeg)), 0);
}

TEST(SurfacePreview, NothingToShowGivesANullImage) {
    EXPECT_TRUE(PreviewOfSurface(BitmapPicture{}, QSize(564, 423)).isNull());
    BitmapPicture picture;
    picture.Width = 2;
    picture.Height = 2;
    // Two pixels take 6 bytes, padded to 8, so 16 bytes make this picture consistent and the empty
    // view alone causes the null image.
    picture.Bits.assign(static_cast<size_t>(picture.RowStride()) * 2, 0);
    EXPECT_TRUE(PreviewOfSurface(picture, QSize()).isNull());
}

} // namespace
