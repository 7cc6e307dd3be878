// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/cDIBFixture.h"

#include "platform/RuntimeError.h"

namespace bitmap_test {
namespace {

// Headers whose sizes cannot be honoured raise an error before anything is allocated or read.
// The file is small, so any trust in the header would read or allocate far beyond it (ASan
// builds catch the first, the second shows as a multi-gigabyte allocation).
TEST_F(cDIBTest, HostileHeadersRaiseWithoutTouchingTheHeldBitmap) {
    // Rows of 2 pixels at 24 bits take 6 bytes, padded to 8, so two rows make 16 bytes.
    const std::vector<uint8_t> good = BitmapFile(2, 2, 24, 16);
    ASSERT_TRUE(dib.CreateFromFile(Write(QStringLiteral("good.bmp"), good)));

    struct Case {
        const char* name;
        size_t offset; // 0: leave the fields alone
        uint32_t value;
        int errorNumber;
        // Length the file is cut to; the default exceeds every file here and so cuts nothing.
        size_t cutTo = SIZE_MAX;
    };
    // Positions in the file: biSizeImage is 20 bytes into the info header, which starts at 14, and
    // bfOffBits is at 10 in the file header.
    const size_t sizeImage = 34, offBits = 10;
    // A size below 1 or a pixel offset below 54 is impossible in itself and gives
    // SubscriptOutOfRange. Values that are possible but reach beyond the file give InputPastEnd.
    const Case cases[] = {
        {"biSizeImage 0", sizeImage, 0, ErrNo::SubscriptOutOfRange},
        {"biSizeImage negative", sizeImage, 0x80000000u, ErrNo::SubscriptOutOfRange},
        {"biSizeImage -1", sizeImage, 0xFFFFFFFFu, ErrNo::SubscriptOutOfRange},
        {"biSizeImage 2^31-1", sizeImage, 0x7FFFFFFFu, ErrNo::InputPastEnd},
        {"biSizeImage one byte beyond the file", sizeImage, 65, ErrNo::InputPastEnd},
        {"bfOffBits 0", offBits, 0, ErrNo::SubscriptOutOfRange},
        {"bfOffBits 14", offBits, 14, ErrNo::SubscriptOutOfRange},
        {"bfOffBits 20", offBits, 20, ErrNo::SubscriptOutOfRange},
        {"bfOffBits 53", offBits, 53, ErrNo::SubscriptOutOfRange},
        {"bfOffBits negative", offBits, 0x80000000u, ErrNo::SubscriptOutOfRange},
        {"bfOffBits beyond the file", offBits, 200, ErrNo::InputPastEnd},
        {"bfOffBits 2^31-1", offBits, 0x7FFFFFFFu, ErrNo::InputPastEnd},
        {"pixels cut short", 0, 0, ErrNo::InputPastEnd, 54 + 63},
        {"info header cut short", 0, 0, ErrNo::InputPastEnd, 53},
        {"file header only", 0, 0, ErrNo::InputPastEnd, 14},
        {"signature only", 0, 0, ErrNo::InputPastEnd, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 54 header bytes and 64 pixel bytes make 118, so a size of 65 asks for one byte too many,
        // and a cut to 54 + 63 leaves one too few.
        std::vector<uint8_t> bytes = BitmapFile(8, 2, 32, 64);
        if (c.offset != 0) Put32(bytes, c.offset, c.value);
        if (c.cutTo < bytes.size()) bytes.resize(c.cutTo);
        const QString path = Write(QStringLiteral("hostile.bmp"), bytes);

        // Counted after the file is written, so a difference can come only from the read that
        // raises.
        const int descriptorsBefore = OpenDescriptorCount();
        try {
            dib.CreateFromFile(path);
            ADD_FAILURE() << "no error raised";
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.Number(), c.errorNumber);
        }
        EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
        EXPECT_TRUE(messages.shown.empty());
        // These are still the figures of the good bitmap; the altered file would have given 64
        // pixel bytes.
        EXPECT_EQ(dib.SizeImage(), 16);
        EXPECT_EQ(dib.SizeBitmapInfo(), 40);
        EXPECT_EQ(HeldBits(), std::vector<uint8_t>(good.begin() + 54, good.end()));
    }
    // The altered files are 8 wide against the remembered 2, so a size comparison made before the
    // error would have set the marker to "1".
    EXPECT_EQ(lblFouteHB.text(), QStringLiteral("0"));
}

TEST_F(cDIBTest, HostileHeaderAsFirstReadLeavesNothingRemembered) {
    std::vector<uint8_t> bytes = BitmapFile(8, 2, 24, 64);
    // Offset 34 is biSizeImage.
    Put32(bytes, 34, 0);
    EXPECT_THROW(dib.CreateFromFile(Write(QStringLiteral("zero.bmp"), bytes)), RuntimeError);
    // Had 8 x 2 been remembered from the failed read, the next good bitmap would be compared with
    // a picture that was never loaded.
    EXPECT_FALSE(dib.VorigeBitmapBreedte.has_value());
    EXPECT_THROW((void)dib.PointerToBits(), RuntimeError);
}

} // namespace
} // namespace bitmap_test
