// From the options record to encoder settings.
#include "platform/vfw/Compressors.h"
#include "platform/vfw/EncoderSettings.h"

#include <gtest/gtest.h>

namespace {

using namespace vfw;

// Quality runs from 0 to 10000 while both encoder scales run the other way, so a higher quality
// must give a smaller number: 10000 gives quantiser 2, 0 gives 31.
TEST(EncoderSettings, BestQualityGivesTheFinestSettings) {
    EXPECT_EQ(QuantiserFromQuality(10000), 2);
    EXPECT_EQ(QuantiserFromQuality(0), 31);
    EXPECT_LT(QuantiserFromQuality(7500), QuantiserFromQuality(2500));
    // The default is pinned through the result for 7500, so moving the default means changing this
    // line too.
    EXPECT_EQ(QuantiserFromQuality(0xFFFFFFFFu), QuantiserFromQuality(7500))
        << "out of range means the default";
    EXPECT_DOUBLE_EQ(RateFactorFromQuality(10000), 12);
    EXPECT_DOUBLE_EQ(RateFactorFromQuality(0), 51);
    EXPECT_LT(RateFactorFromQuality(7500), 23);
}

TEST(EncoderSettings, IntervalAndDataRateOnlyWhereTheRecordSaysSo) {
    const Compressor* mpeg4 = FindCompressor(MakeFourCC("XVID"));
    const Compressor* mjpeg = FindCompressor(MakeFourCC("MJPG"));
    ASSERT_TRUE(mpeg4 && mjpeg);
    AVI_SAVE_OPTIONS options{};
    options.dwKeyFrameEvery = 10;
    options.dwBytesPerSecond = 1000;
    // Both values are filled in but dwFlags is still 0, so neither may reach the settings.
    EncoderSettings plain = SettingsFromOptions(*mpeg4, options);
    EXPECT_FALSE(plain.KeyFrameIntervalChosen) << "fields without their flags";
    EXPECT_EQ(plain.BitRate, 0);

    options.dwFlags = AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_DATARATE;
    EncoderSettings both = SettingsFromOptions(*mpeg4, options);
    EXPECT_TRUE(both.KeyFrameIntervalChosen);
    EXPECT_EQ(both.KeyFrameInterval, 10);
    // The record counts bytes and the encoder bits: 1000 * 8 = 8000.
    EXPECT_EQ(both.BitRate, 8000);

    options.dwKeyFrameEvery = 0;
    EXPECT_EQ(SettingsFromOptions(*mpeg4, options).KeyFrameInterval, 1) << "0: every frame a key frame";

    // No flag is set here; the interval of 1 comes from the compressor itself.
    EncoderSettings intra = SettingsFromOptions(*mjpeg, AVI_SAVE_OPTIONS{});
    EXPECT_TRUE(intra.KeyFrameIntervalChosen);
    EXPECT_EQ(intra.KeyFrameInterval, 1);
}

} // namespace
