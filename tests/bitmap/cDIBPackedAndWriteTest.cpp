// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/cDIBFixture.h"

#include "platform/RuntimeError.h"

#include <QFileInfo>

namespace bitmap_test {
namespace {

// Checks bitmaps taken from memory and bitmaps written to disk. A packed bitmap has no file
// header, so the tests look at the one cDIB builds for it, and at what stays of the earlier bitmap
// when a packed one is refused. The write tests compare the target byte for byte with the source,
// and the last one sends a packed bitmap through a file and back into a second cDIB.
std::vector<uint8_t> Head(const std::vector<uint8_t>& bytes, size_t count) {
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count)};
}

TEST_F(cDIBTest, Packed24BitBitmapIsTakenWithBuiltFileHeader) {
    // Read first so that a 9 x 9 size is remembered; the 4 pixel bytes need not match that size.
    ASSERT_TRUE(dib.CreateFromFile(Write(QStringLiteral("first.bmp"), BitmapFile(9, 9, 24, 4))));
    const std::vector<uint8_t> packed = PackedBitmap(2, 3, 24, 24);
    ASSERT_TRUE(dib.CreateFromPackedDIBPointer(packed.data()));
    EXPECT_EQ(dib.FileType(), 0x4D42);
    // The built header states the whole length as a file would have it: 54 header bytes plus 24
    // pixel bytes, 78.
    EXPECT_EQ(dib.SizeFileHeader(), 54 + 24);
    EXPECT_EQ(dib.BitOffset(), 54);
    EXPECT_EQ(dib.Width(), 2);
    EXPECT_EQ(dib.Height(), 3);
    EXPECT_EQ(dib.SizeBitmapInfo(), 40);
    EXPECT_EQ(HeldInfo(), Head(packed, 40));
    EXPECT_EQ(HeldBits(), std::vector<uint8_t>(packed.begin() + 40, packed.end()));
    // Another size, yet neither the remembered size nor the marker moves.
    EXPECT_EQ(dib.VorigeBitmapBreedte, 9);
    EXPECT_EQ(lblFouteHB.text(), QStringLiteral("0"));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(cDIBTest, PackedBitmapRefusedButItsHeaderTaken) {
    const std::vector<uint8_t> good = BitmapFile(2, 2, 24, 16);
    ASSERT_TRUE(dib.CreateFromFile(Write(QStringLiteral("good.bmp"), good)));
    struct Case {
        const char* name;
        int16_t bitCount;
        int32_t sizeImage;
    };
    const Case cases[] = {
        {"8 bits", 8, 16}, {"15 bits", 15, 16}, {"no pixels", 16, 0}, {"negative size", 32, -4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The buffer really holds 16 pixel bytes; only the biSizeImage field, at 20 in the info
        // header, is then changed to the case's value.
        std::vector<uint8_t> packed = PackedBitmap(4, 4, c.bitCount, 16);
        Put32(packed, 20, static_cast<uint32_t>(c.sizeImage));
        EXPECT_FALSE(dib.CreateFromPackedDIBPointer(packed.data()));
        // The refused bitmap's header has replaced the good one's, although its pixels have not.
        EXPECT_EQ(dib.BitCount(), c.bitCount);
        EXPECT_EQ(dib.Width(), 4);
        EXPECT_EQ(dib.BitOffset(), 54);
        // Sixteen bytes are read by a fixed count, as the header fields now belong to the refused
        // bitmap and no longer describe the held pixels.
        EXPECT_EQ(std::vector<uint8_t>(dib.PointerToBits(), dib.PointerToBits() + 16),
                  std::vector<uint8_t>(good.begin() + 54, good.end()));
    }
    // A null pointer is refused quietly, without a message box.
    EXPECT_FALSE(dib.CreateFromPackedDIBPointer(nullptr));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(cDIBTest, WriteReproducesTheBitmapPartOfTheSource) {
    std::vector<uint8_t> source = BitmapFile(4, 4, 8, 16, 1024);
    Put16(source, 6, 0xBEEF); // reserved fields are carried through
    Put16(source, 8, 0x1234);
    std::vector<uint8_t> withTail = source;
    // These 100 bytes lie behind the pixels that biSizeImage counts, so they must not turn up in
    // the copy.
    withTail.insert(withTail.end(), 100, 0xAA);
    ASSERT_TRUE(dib.CreateFromFile(Write(QStringLiteral("source.bmp"), withTail)));

    const QString target = dir.filePath(QStringLiteral("copy.bmp"));
    EXPECT_TRUE(dib.WriteToFile(target));
    EXPECT_EQ(ReadBytes(target), source);
}

TEST_F(cDIBTest, WriteOverALongerFileKeepsItsTail) {
    const std::vector<uint8_t> source = BitmapFile(2, 2, 24, 16);
    ASSERT_TRUE(dib.CreateFromFile(Write(QStringLiteral("source.bmp"), source)));
    const std::vector<uint8_t> longer(500, 0x55);
    const QString target = Write(QStringLiteral("longer.bmp"), longer);

    EXPECT_TRUE(dib.WriteToFile(target));
    std::vector<uint8_t> expected = source;
    // The target is not truncated: the first 70 of its 500 bytes become the bitmap and the other
    // 430 keep their 0x55.
    expected.insert(expected.end(), longer.begin() + static_cast<std::ptrdiff_t>(source.size()),
                    longer.end());
    EXPECT_EQ(ReadBytes(target), expected);
}

TEST_F(cDIBTest, WriteIgnoresFailures) {
    ASSERT_TRUE(dib.CreateFromFile(Write(QStringLiteral("source.bmp"), BitmapFile(2, 2, 24, 16))));
    const QString unreachable = dir.filePath(QStringLiteral("no/such/folder/out.bmp"));
    // The result is true even when nothing could be written, so a caller cannot learn of a failure
    // from it.
    EXPECT_TRUE(dib.WriteToFile(unreachable));
    EXPECT_FALSE(QFileInfo::exists(unreachable));
    // A folder as the target cannot be opened for writing, and that too passes without a message.
    EXPECT_TRUE(dib.WriteToFile(dir.path()));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(cDIBTest, FreshObjectWritesOnlyAnEmptyFileHeader) {
    const QString target = dir.filePath(QStringLiteral("empty.bmp"));
    EXPECT_TRUE(dib.WriteToFile(target));
    // With no info or pixel bytes held, just the 14-byte file header is left to write, all zero.
    EXPECT_EQ(ReadBytes(target), std::vector<uint8_t>(14, 0));
}

TEST_F(cDIBTest, PackedBitmapWrittenAsFileReadsBack) {
    const std::vector<uint8_t> packed = PackedBitmap(2, 2, 32, 16);
    ASSERT_TRUE(dib.CreateFromPackedDIBPointer(packed.data()));
    const QString target = dir.filePath(QStringLiteral("packed.bmp"));
    EXPECT_TRUE(dib.WriteToFile(target));
    const std::vector<uint8_t> written = ReadBytes(target);
    ASSERT_EQ(written.size(), 54u + 16u);
    // Behind the 14 bytes of file header comes the packed bitmap unchanged, 40 header bytes and 16
    // pixel bytes.
    EXPECT_EQ(std::vector<uint8_t>(written.begin() + 14, written.end()), packed);

    // A second object makes sure that what is checked comes from the file and not from the first
    // object's memory.
    cDIB reader(messages, lblFouteHB);
    ASSERT_TRUE(reader.CreateFromFile(target));
    EXPECT_EQ(reader.SizeFileHeader(), 70);
    EXPECT_EQ(reader.BitCount(), 32);
    EXPECT_EQ(std::vector<uint8_t>(reader.PointerToBits(), reader.PointerToBits() + 16),
              std::vector<uint8_t>(packed.begin() + 40, packed.end()));
}

} // namespace
} // namespace bitmap_test
