// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/cDIBFixture.h"

#include "platform/RuntimeError.h"

#include <QFile>
#include <sys/resource.h>
#include <unistd.h>

namespace bitmap_test {
namespace {

// Checks how cDIB reads bitmap files: which bytes it keeps, how header fields come out, which
// failures it reports in a message box, and how it compares each later bitmap with the first.
// Tests write a file made by BitmapFile, load it through the fixture, and compare the held bytes
// with slices of what was written. After a failed read they also check what the object still
// holds. Two tests change the state of the whole process, its user or its descriptor limit, and
// must put it back before they check results.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
            bytes.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

TEST_F(cDIBTest, FreshObjectHoldsNothing) {
    EXPECT_FALSE(dib.VorigeBitmapHoogte.has_value());
    EXPECT_FALSE(dib.VorigeBitmapBreedte.has_value());
    // Plain header fields can be asked for before any read and give 0, unlike the three questions
    // below, which need held bytes and raise.
    for (int32_t value : {dib.BitCount(), dib.Height(), dib.Width(), dib.Compression(), dib.SizeInfoHeader(),
                          dib.SizeImage(), dib.Planes(), dib.ClrImportant(), dib.ClrUsed(), dib.XPPM(),
                          dib.YPPM(), dib.FileType(), dib.SizeFileHeader(), dib.BitOffset()})
        EXPECT_EQ(value, 0);
    // The failure after ask() is reached only when nothing was raised; an error of another type
    // leaves the lambda and fails the test.
    auto expectSubscriptError = [](auto&& ask) {
        try {
            ask();
            ADD_FAILURE() << "no error raised";
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.Number(), ErrNo::SubscriptOutOfRange);
        }
    };
    expectSubscriptError([&] { (void)dib.PointerToBits(); });
    expectSubscriptError([&] { (void)dib.PointerToBitmapInfo(); });
    expectSubscriptError([&] { (void)dib.SizeBitmapInfo(); });
}

TEST_F(cDIBTest, Reads24BitFileWithoutColourTable) {
    // 3 x 2 pixels, rows padded to 12 bytes; a few trailing bytes that are not part of the bitmap.
    std::vector<uint8_t> bytes = BitmapFile(3, 2, 24, 24);
    bytes.insert(bytes.end(), {1, 2, 3});
    const QString path = Write(QStringLiteral("frame.bmp"), bytes);

    ASSERT_TRUE(dib.CreateFromFile(path));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(dib.FileType(), 0x4D42);
    EXPECT_EQ(dib.SizeFileHeader(), 78); // as stored, not the real length
    EXPECT_EQ(dib.BitOffset(), 54);
    EXPECT_EQ(dib.SizeInfoHeader(), 40);
    EXPECT_EQ(dib.Width(), 3);
    EXPECT_EQ(dib.Height(), 2);
    EXPECT_EQ(dib.Planes(), 1);
    EXPECT_EQ(dib.BitCount(), 24);
    EXPECT_EQ(dib.SizeImage(), 24);
    EXPECT_EQ(dib.XPPM(), 2835);
    EXPECT_EQ(dib.YPPM(), 2835);
    EXPECT_EQ(dib.SizeBitmapInfo(), 40);
    // The info bytes run from the end of the file header at 14 up to the pixel offset at 54.
    EXPECT_EQ(HeldInfo(), Slice(bytes, 14, 40));
    EXPECT_EQ(HeldBits(), Slice(bytes, 54, 24));
    // The first successful read stores its size for comparison with later ones.
    EXPECT_EQ(dib.VorigeBitmapHoogte, 2);
    EXPECT_EQ(dib.VorigeBitmapBreedte, 3);
    EXPECT_EQ(lblFouteHB.text(), QStringLiteral("0"));
}

TEST_F(cDIBTest, Reads8BitFileWithWholeColourTable) {
    const std::vector<uint8_t> bytes = BitmapFile(4, 4, 8, 16, 1024);
    ASSERT_TRUE(dib.CreateFromFile(Write(QStringLiteral("grey.bmp"), bytes)));
    EXPECT_EQ(dib.BitOffset(), 1078);
    // The colour table counts as info: 40 header bytes plus 1024 table bytes, the pixel offset
    // 1078 less 14.
    EXPECT_EQ(dib.SizeBitmapInfo(), 1064);
    EXPECT_EQ(HeldInfo(), Slice(bytes, 14, 1064));
    EXPECT_EQ(HeldBits(), Slice(bytes, 1078, 16));
}

TEST_F(cDIBTest, InfoBytesFollowThePixelOffsetNotBiSize) {
    // biSize claims a longer header and biClrUsed a table; only bfOffBits decides the info bytes.
    std::vector<uint8_t> bytes = BitmapFile(2, 2, 32, 16, 12);
    // Offset 14 is biSize and 46 is biClrUsed.
    Put32(bytes, 14, 124);
    Put32(bytes, 46, 256);
    ASSERT_TRUE(dib.CreateFromFile(Write(QStringLiteral("masks.bmp"), bytes)));
    EXPECT_EQ(dib.SizeInfoHeader(), 124);
    EXPECT_EQ(dib.ClrUsed(), 256);
    // Pixels start at 54 + 12 = 66, and 66 less the 14-byte file header leaves 52.
    EXPECT_EQ(dib.SizeBitmapInfo(), 52);
    EXPECT_EQ(HeldBits(), Slice(bytes, 66, 16));
}

TEST_F(cDIBTest, HeaderFieldsComeOutSignWidened) {
    // The pixel offset and biSizeImage stay valid, because a bad value there would raise before
    // any field could be checked.
    std::vector<uint8_t> bytes = BitmapFile(-5, -7, 24, 12);
    Put32(bytes, 2, 0xFFFFFFFF);  // bfSize
    Put16(bytes, 26, 0x8000);     // biPlanes
    Put32(bytes, 30, 0x80000000); // biCompression
    Put32(bytes, 38, 0xFFFFFFFE); // biXPelsPerMeter
    Put32(bytes, 46, 0xFFFFFFFF); // biClrUsed
    Put32(bytes, 50, 0x80000001); // biClrImportant
    Put16(bytes, 28, 0xFFF8);     // biBitCount
    // Odd values in the other fields do not stop a read; they are handed out as stored.
    ASSERT_TRUE(dib.CreateFromFile(Write(QStringLiteral("signed.bmp"), bytes)));
    EXPECT_EQ(dib.SizeFileHeader(), -1);
    EXPECT_EQ(dib.Planes(), -32768);
    EXPECT_EQ(dib.Compression(), INT32_MIN);
    EXPECT_EQ(dib.XPPM(), -2);
    EXPECT_EQ(dib.ClrUsed(), -1);
    EXPECT_EQ(dib.ClrImportant(), INT32_MIN + 1);
    // 0xFFF8 is widened from 16 bits with its sign, giving -8 and not 65528.
    EXPECT_EQ(dib.BitCount(), -8);
    EXPECT_EQ(dib.Width(), -5);
    EXPECT_EQ(dib.Height(), -7);
}

TEST_F(cDIBTest, MissingFileOrFolderIsReportedAsNotExisting) {
    // A missing file, a folder, an empty path and a path with a null character inside all give the
    // same message.
    for (const QString& path : {dir.filePath(QStringLiteral("nothing.bmp")), dir.path(), QString(),
                                dir.filePath(QStringLiteral("a.bmp")) + QChar(0) + QStringLiteral("x")}) {
        SCOPED_TRACE(path.toStdString());
        // The box keeps adding to its list, so it is emptied to let each path be checked for
        // exactly one message.
        messages.shown.clear();
        EXPECT_FALSE(dib.CreateFromFile(path));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, QStringLiteral("File does not exist:\r\n") + path);
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
        EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("Flickbrook"));
    }
}

// While alive, the process acts as an ordinary user, so file permissions apply even to root.
class OrdinaryUser {
public:
    OrdinaryUser() : wasRoot_(::geteuid() == 0) {
        // Only the effective user id changes. The real one stays root, which is what lets the
        // destructor switch back.
        if (wasRoot_) dropped_ = ::seteuid(65534) == 0;
    }
    ~OrdinaryUser() {
        // Staying an ordinary user would affect every later test in the process, so a failed
        // return is reported as a failure.
        if (wasRoot_ && dropped_ && ::seteuid(0) != 0) ADD_FAILURE() << "could not act as root again";
    }
    // False only when the process was root and could not give that up; the permission test would
    // then prove nothing.
    bool Active() const { return !wasRoot_ || dropped_; }

private:
    bool wasRoot_;
    bool dropped_ = false;
};

TEST_F(cDIBTest, UnreadableFileIsReportedAsLocked) {
    const QString path = Write(QStringLiteral("locked.bmp"), BitmapFile(1, 1, 24, 4));
    // Others need the execute right on the folder to reach the file; without it the open would
    // fail at the folder instead of at the file.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                          QFileDevice::ExeOther);
    // No one has the read right, not even the owner, so the open is refused whether or not the
    // test was started as root.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    bool result = true;
    {
        // The block ends the ordinary user's time before the checks and before the temporary
        // folder is removed. Skipping from inside it also runs the destructor.
        OrdinaryUser user;
        if (!user.Active()) GTEST_SKIP() << "cannot act as an ordinary user";
        result = dib.CreateFromFile(path);
    }
    EXPECT_FALSE(result);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("File is locked - cannot access:\r\n") + path);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Flickbrook"));
}

TEST_F(cDIBTest, OtherOpenFailureShowsItsDescription) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers' own checks need file descriptors, which this test takes away";
#endif
    // Written before the limit is lowered, since writing needs a descriptor too.
    const QString path = Write(QStringLiteral("frame.bmp"), BitmapFile(1, 1, 24, 4));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Only the soft limit is changed; keeping the hard limit is what allows the old value to be
    // set again.
    rlimit none = saved;
    none.rlim_cur = 0; // every open now fails for want of a descriptor
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    // The result is kept and checked after the limit is back, so that a failing check cannot leave
    // the process without descriptors.
    const bool result = dib.CreateFromFile(path);
    ::setrlimit(RLIMIT_NOFILE, &saved);

    EXPECT_FALSE(result);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, ErrorDescription(ErrNo::PathFileAccess));
    // The general failure is shown as information, whereas a missing or locked file is critical.
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Information);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Flickbrook"));
}

TEST_F(cDIBTest, WrongSignatureIsRejectedAndLeavesPreviousBitmap) {
    const std::vector<uint8_t> good = BitmapFile(2, 1, 24, 8);
    ASSERT_TRUE(dib.CreateFromFile(Write(QStringLiteral("good.bmp"), good)));

    // The signature comes out as a signed 16-bit number, so 0xFFFF is expected as -1. In a file
    // too short for it the absent bytes count as zero: an empty file gives 0 and a lone 'B' gives
    // 0x42.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t fileType;
    };
    std::vector<uint8_t> allOnes = BitmapFile(9, 9, 8, 81);
    Put16(allOnes, 0, 0xFFFF);
    std::vector<uint8_t> swapped = BitmapFile(9, 9, 8, 81);
    Put16(swapped, 0, 0x424D); // "MB"
    const std::vector<Case> cases = {
        {"ffff.bmp", allOnes, -1},
        {"mb.bmp", swapped, 0x424D},
        {"empty.bmp", {}, 0},
        {"one.bmp", {'B'}, 'B'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        const QString path = Write(QString::fromLatin1(c.name), c.bytes);
        const int descriptorsBefore = OpenDescriptorCount();
        EXPECT_FALSE(dib.CreateFromFile(path));
        // A rejected file must be closed as well.
        EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text,
                  QStringLiteral("File is not a supported bitmap format:\r\n") + path);
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Information);
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("Flickbrook"));
        // The file header is the rejected file's; the rest still describes the good bitmap.
        EXPECT_EQ(dib.FileType(), c.fileType);
        EXPECT_EQ(dib.Width(), 2);
        EXPECT_EQ(dib.SizeImage(), 8);
        // The info header was not replaced, so SizeImage is still 8 and HeldBits copies exactly
        // the good pixels.
        EXPECT_EQ(HeldBits(), Slice(good, 54, 8));
    }
}

TEST_F(cDIBTest, SuccessfulReadClosesTheFile) {
    const QString path = Write(QStringLiteral("frame.bmp"), BitmapFile(2, 2, 24, 16));
    const int descriptorsBefore = OpenDescriptorCount();
    ASSERT_TRUE(dib.CreateFromFile(path));
    EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
}

TEST_F(cDIBTest, SizeCheckAgainstTheFirstBitmap) {
    struct Case {
        const char* name;
        int32_t firstWidth, firstHeight, laterWidth, laterHeight;
        const char* marker;
    };
    // Each later size is compared with the first. Another height sets the marker even when the
    // first height was 0, and 3 against -3 counts as different. Another width sets it in the 4 x 3
    // case but not when the first width or height was 0: going from 4 x 0 to 9 x 0 leaves "0".
    const Case cases[] = {
        {"same size", 4, 3, 4, 3, "0"},
        {"one pixel taller", 4, 3, 4, 4, "1"},
        {"one pixel wider", 4, 3, 5, 3, "1"},
        {"height turned negative", 4, 3, 4, -3, "1"},
        {"first width 0, other width", 0, 3, 7, 3, "0"},
        {"first width 0, other height", 0, 3, 0, 5, "1"},
        {"first height 0, other width", 4, 0, 9, 0, "0"},
        {"first height 0, other height", 4, 0, 4, 2, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object per case has no size remembered, but the label is shared and must be set
        // back by hand.
        cDIB movieDib(messages, lblFouteHB);
        lblFouteHB.setText(QStringLiteral("0"));
        ASSERT_TRUE(movieDib.CreateFromFile(
            Write(QStringLiteral("first.bmp"), BitmapFile(c.firstWidth, c.firstHeight, 24, 4))));
        // The first bitmap has nothing to be compared with, so it cannot set the marker.
        EXPECT_EQ(lblFouteHB.text(), QStringLiteral("0"));
        const std::vector<uint8_t> later = BitmapFile(c.laterWidth, c.laterHeight, 24, 8);
        ASSERT_TRUE(movieDib.CreateFromFile(Write(QStringLiteral("later.bmp"), later)));
        EXPECT_EQ(lblFouteHB.text(), QString::fromLatin1(c.marker));
        // The data is loaded either way, and the remembered size stays the first one.
        EXPECT_EQ(movieDib.Height(), c.laterHeight);
        EXPECT_EQ(std::vector<uint8_t>(movieDib.PointerToBits(), movieDib.PointerToBits() + 8),
                  Slice(later, 54, 8));
        EXPECT_EQ(movieDib.VorigeBitmapBreedte, c.firstWidth);
        EXPECT_EQ(movieDib.VorigeBitmapHoogte, c.firstHeight);
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(cDIBTest, MarkerIsNeverClearedAndResetRemembersAnew) {
    ASSERT_TRUE(dib.CreateFromFile(Write(QStringLiteral("a.bmp"), BitmapFile(4, 3, 24, 4))));
    ASSERT_TRUE(dib.CreateFromFile(Write(QStringLiteral("b.bmp"), BitmapFile(4, 4, 24, 4))));
    EXPECT_EQ(lblFouteHB.text(), QStringLiteral("1"));
    // Back to the first size, 4 x 3, yet the "1" from the taller bitmap stays.
    ASSERT_TRUE(dib.CreateFromFile(Write(QStringLiteral("c.bmp"), BitmapFile(4, 3, 24, 4))));
    EXPECT_EQ(lblFouteHB.text(), QStringLiteral("1"));

    // Starting a new series takes three steps by the caller: forget both sizes and set the label
    // back to "0". The next bitmap, 8 x 8, is then remembered as the first.
    dib.VorigeBitmapHoogte.reset();
    dib.VorigeBitmapBreedte.reset();
    lblFouteHB.setText(QStringLiteral("0"));
    ASSERT_TRUE(dib.CreateFromFile(Write(QStringLiteral("d.bmp"), BitmapFile(8, 8, 24, 4))));
    EXPECT_EQ(dib.VorigeBitmapHoogte, 8);
    EXPECT_EQ(lblFouteHB.text(), QStringLiteral("0"));
}

TEST_F(cDIBTest, FramesOfOneSizeReuseThePixelBlock) {
    ASSERT_TRUE(dib.CreateFromFile(Write(QStringLiteral("a.bmp"), BitmapFile(4, 4, 24, 48))));
    const uint8_t* first = dib.PointerToBits();
    std::vector<uint8_t> changed = BitmapFile(4, 4, 24, 48);
    // Byte 60 is the seventh pixel byte, so the second frame differs from the first in its pixels
    // only.
    changed[60] ^= 0xFF;
    ASSERT_TRUE(dib.CreateFromFile(Write(QStringLiteral("b.bmp"), changed)));
    // The same address shows that the block was filled again in place, so a pointer taken from an
    // earlier frame now sees the new pixels.
    EXPECT_EQ(dib.PointerToBits(), first);
    EXPECT_EQ(HeldBits(), Slice(changed, 54, 48));
}

} // namespace
} // namespace bitmap_test
