// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of odd and extreme sizes: MPEG-4 keeps their exact size and gets their edges as right as
// ffmpeg's own MPEG-4 of the same picture does; FFV1 takes pictures one pixel wide or high.
#include "video/Compressors.h"
#include "video/MovieChecks.h"
#include "video/MovieSession.h"

#include <QFile>

#include <cmath>

namespace {

// Writes test bitmaps of awkward sizes to AVI files through MovieSession, decodes them and
// measures how far the pixels moved. Both parameterised tests follow that path and are skipped
// when their compressor can't be found. The lossy test also hands the same picture to ffmpeg as a
// PPM file and uses the error of ffmpeg's result as its yardstick, while the lossless test accepts
// no error at all.
struct SizeCase {
    int width;
    int height;
};

// Mean absolute error of a decoded frame (top row first, BGR) against the bitmap: all of it, its
// last column and its last row.
struct EdgeErrors {
    // While ErrorsOf walks the pixels these are plain sums; it divides them into means per channel
    // value at the end.
    double all = 0;
    double lastColumn = 0;
    double lastRow = 0;
};

EdgeErrors ErrorsOf(const QByteArray& decoded, const TestBitmap& bitmap) {
    const std::vector<uint8_t> expected = UprightBgr(bitmap);
    EdgeErrors e;
    // Too few bytes would mean reading past the end below. The 1e9 returned instead is far above
    // 255, the largest mean real pixels can give. Surplus bytes, such as further frames, are
    // ignored.
    if (static_cast<size_t>(decoded.size()) < expected.size()) return {1e9, 1e9, 1e9};
    const auto* d = reinterpret_cast<const uint8_t*>(decoded.constData());
    const int w = bitmap.width, h = bitmap.height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                // Rows are packed without padding: in a picture 17 wide, the blue of x = 2, y = 1
                // is at (17 + 2) * 3 = 57.
                const size_t at = (static_cast<size_t>(y) * w + x) * 3 + c;
                const double error = std::abs(static_cast<int>(d[at]) - static_cast<int>(expected[at]));
                e.all += error;
                // The corner pixel counts in all three sums. In a picture one pixel wide every
                // pixel is in the last column, so that mean equals the overall one.
                if (x == w - 1) e.lastColumn += error;
                if (y == h - 1) e.lastRow += error;
            }
    // Each sum is divided by its own number of channel values: for 17x13 that is 663 for the
    // picture, 39 for the column and 51 for the row.
    e.all /= 3.0 * w * h;
    e.lastColumn /= 3.0 * h;
    e.lastRow /= 3.0 * w;
    return e;
}

std::string Describe(const EdgeErrors& e) {
    return "mean " + std::to_string(e.all) + ", last column " + std::to_string(e.lastColumn) + ", last row " +
           std::to_string(e.lastRow);
}

// The bitmap as a PPM file, for ffmpeg.
bool WritePpm(const std::string& path, const TestBitmap& bitmap) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(QStringLiteral("P6\n%1 %2\n255\n").arg(bitmap.width).arg(bitmap.height).toLatin1());
    std::vector<uint8_t> rgb = UprightBgr(bitmap);
    // PPM stores red first, so the outer two bytes of each BGR triple change places.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        std::swap(rgb[i], rgb[i + 2]);
    // A short write gives false, which stops the test before ffmpeg is given a truncated picture.
    return file.write(reinterpret_cast<const char*>(rgb.data()), static_cast<qint64>(rgb.size())) ==
           static_cast<qint64>(rgb.size());
}

// The two aliases name one class, but TEST_P builds the suite name from the word it is given, so
// each alias gets its own tests and its own list of sizes.
class OddSizeTest : public VideoLibraryTest, public ::testing::WithParamInterface<SizeCase> {};
using Mpeg4OddSizeTest = OddSizeTest;
using Ffv1OddSizeTest = OddSizeTest;

// Test names may hold just letters, digits and underscores, hence the "x" between the numbers.
std::string SizeName(const ::testing::TestParamInfo<SizeCase>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

TEST_P(Mpeg4OddSizeTest, EdgesComeBackAsCloseAsFfmpegsOwn) {
    const SizeCase c = GetParam();
    if (vfw::FindCompressor(vfw::MakeFourCC("XVID")) == nullptr) GTEST_SKIP();
    const TestBitmap bitmap = MakeTestBitmap(c.width, c.height, 2);
    const std::string ours = PathFor("ours.avi");
    MovieSession::WriteMovie(ours, OptionsFor(vfw::MakeFourCC("XVID"), 10000), {bitmap});
    const ProbedMovie probe = ProbeOf(ours);
    EXPECT_EQ(probe.video.width, c.width) << "MPEG-4 keeps the exact size";
    EXPECT_EQ(probe.video.height, c.height);

    // ffmpeg's MPEG-4 of the same picture at the finest quantiser, as ours at the best quality.
    const std::string picture = PathFor("picture.ppm");
    const std::string theirs = PathFor("theirs.avi");
    ASSERT_TRUE(WritePpm(picture, bitmap));
    QByteArray ignored;
    ASSERT_EQ(RunTool("ffmpeg",
                      {"-v", "error", "-nostdin", "-y", "-i", QString::fromStdString(picture), "-c:v", "mpeg4",
                       "-q:v", "2", "-pix_fmt", "yuv420p", QString::fromStdString(theirs)},
                      ignored),
              QString());

    // Both movies go through the same decoding, so the comparison is between the encoders.
    const EdgeErrors ourErrors = ErrorsOf(DecodedOf(ours), bitmap);
    const EdgeErrors theirErrors = ErrorsOf(DecodedOf(theirs), bitmap);
    SCOPED_TRACE("ours: " + Describe(ourErrors) + "; ffmpeg's: " + Describe(theirErrors));
    // The slack is one level out of 255. Column and row are checked apart because the overall mean
    // dilutes them: at 17x13 the last column is a mere seventeenth of the picture.
    EXPECT_LE(ourErrors.all, theirErrors.all + 1);
    EXPECT_LE(ourErrors.lastColumn, theirErrors.lastColumn + 1);
    EXPECT_LE(ourErrors.lastRow, theirErrors.lastRow + 1);
}

TEST_P(Ffv1OddSizeTest, EverySizeComesBackExactly) {
    const SizeCase c = GetParam();
    if (vfw::FindCompressor(vfw::MakeFourCC("FFV1")) == nullptr) GTEST_SKIP();
    const std::vector<TestBitmap> frames = {MakeTestBitmap(c.width, c.height, 1), MakeTestBitmap(c.width, c.height, 2)};
    const std::string path = PathFor("lossless.avi");
    MovieSession::WriteMovie(path, OptionsFor(vfw::MakeFourCC("FFV1")), frames);
    const QByteArray decoded = DecodedOf(path);
    const size_t frameBytes = static_cast<size_t>(c.width) * c.height * 3;
    // The total must match exactly, so an added column or row shows up before frames are compared
    // by index. Two frames of 17x13 make 2 * 663 = 1326 bytes.
    ASSERT_EQ(static_cast<size_t>(decoded.size()), frames.size() * frameBytes);
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(MeanFrameError(decoded, i, c.width, c.height, UprightBgr(frames[i]), c.width, c.height), 0)
            << "frame " << i;
}

// MPEG-4 codes blocks of 16x16 pixels: 17 columns leave a single real column in the second block,
// and 13 rows don't fill one.
INSTANTIATE_TEST_SUITE_P(Sizes, Mpeg4OddSizeTest,
                         ::testing::Values(SizeCase{17, 13}, SizeCase{1, 5000}, SizeCase{5000, 1}, SizeCase{1, 1},
                                           SizeCase{3, 2}),
                         SizeName);
// Two wide or high: FFV1's slices would be one pixel wide or high there.
INSTANTIATE_TEST_SUITE_P(Sizes, Ffv1OddSizeTest,
                         ::testing::Values(SizeCase{17, 13}, SizeCase{1, 5000}, SizeCase{5000, 1}, SizeCase{1, 1},
                                           SizeCase{2, 8}, SizeCase{8, 3}),
                         SizeName);

} // namespace
