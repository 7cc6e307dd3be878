// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/PictureCodec.h"
#include "platform/RuntimeError.h"
#include "pictures/TjHandle.h"
#include "support/ErrorNumber.h"
#include "support/TestJpeg.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads little-endian by starting at the highest byte and shifting it up. A file size of 1754 is
// stored as DA 06 00 00 and comes back as 0x6DA. The cast to uint8_t stops bytes above 0x7F from
// being sign-extended into the upper bits.
uint32_t U32At(const QByteArray& b, int at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(b[at + i]);
    return v;
}
uint16_t U16At(const QByteArray& b, int at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// lstat describes a link itself instead of its target, which the test for links relies on.
struct stat StatOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// Fills the pad bytes with the value too, so a test can compare the stored pixel data with one
// repeated byte.
BitmapPicture FlatPicture(int width, int height, uint8_t value) {
    BitmapPicture picture;
    picture.Width = width;
    picture.Height = height;
    picture.Bits.assign(static_cast<size_t>(picture.RowStride()) * height, value);
    return picture;
}

class BitmapFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString Path(const QString& name) const { return tmp.path() + "/" + name; }
    QTemporaryDir tmp;
};

TEST_F(BitmapFileWriterTest, WritesTheDecodedPictureAsABottomUpBitmap) {
    // 33 pixels take 99 bytes, and bitmap rows are padded to a multiple of 4, hence 100.
    const int w = 33, h = 17, stride = 100;
    const QByteArray jpeg = MakeTestJpeg(w, h, 11);
    WriteBytes(Path("a.jpg"), jpeg);
    BitmapPicture picture;
    LoadPictureForSaving(Path("a.jpg"), picture);
    SavePictureAsBitmap(picture, Path("a.bmp"));

    const QByteArray bmp = ReadAll(Path("a.bmp"));
    ASSERT_EQ(bmp.size(), 54 + stride * h);
    EXPECT_EQ(bmp.left(2), "BM");
    EXPECT_EQ(U32At(bmp, 2), 54u + stride * h); // bfSize
    EXPECT_EQ(U32At(bmp, 6), 0u);               // reserved
    EXPECT_EQ(U32At(bmp, 10), 54u);             // bfOffBits
    EXPECT_EQ(U32At(bmp, 14), 40u);             // biSize
    EXPECT_EQ(U32At(bmp, 18), uint32_t(w));
    EXPECT_EQ(U32At(bmp, 22), uint32_t(h)); // positive: bottom-up
    EXPECT_EQ(U16At(bmp, 26), 1);           // planes
    EXPECT_EQ(U16At(bmp, 28), 24);          // bits per pixel
    EXPECT_EQ(U32At(bmp, 30), 0u);          // BI_RGB
    EXPECT_EQ(U32At(bmp, 34), uint32_t(stride * h));
    EXPECT_EQ(U32At(bmp, 38), 2835u);
    EXPECT_EQ(U32At(bmp, 42), 2835u);
    EXPECT_EQ(U32At(bmp, 46), 0u);
    EXPECT_EQ(U32At(bmp, 50), 0u);

    // The first stored row is the picture's bottom row, as the decoder gives it top-down.
    TjHandleUPtr handle(tjInitDecompress());
    // The decoder is given a pitch of 0, which packs its rows at w * 3 = 99 bytes, while the
    // file's rows are 100 bytes apart. Rows are therefore compared one by one over their 99 pixel
    // bytes, and the pad byte is checked separately.
    std::vector<uint8_t> topDown(static_cast<size_t>(w) * h * 3);
    ASSERT_EQ(tjDecompress2(handle.get(), reinterpret_cast<const unsigned char*>(jpeg.constData()),
                            static_cast<unsigned long>(jpeg.size()), topDown.data(), w, 0, h, TJPF_BGR, 0),
              0);
    EXPECT_EQ(std::memcmp(bmp.constData() + 54, topDown.data() + (h - 1) * w * 3, w * 3), 0);
    EXPECT_EQ(std::memcmp(bmp.constData() + 54 + (h - 1) * stride, topDown.data(), w * 3), 0);
    for (int row = 0; row < h; ++row)
        EXPECT_EQ(bmp[54 + row * stride + stride - 1], 0) << "pad of row " << row;
}

TEST_F(BitmapFileWriterTest, NewFileIsReadableByTheUserAlone) {
    SavePictureAsBitmap(FlatPicture(4, 4, 7), Path("new.bmp"));
    // The mask drops the file type and keeps the permission bits together with setuid, setgid and
    // sticky.
    EXPECT_EQ(StatOf(Path("new.bmp")).st_mode & 07777, 0600u);
}

TEST_F(BitmapFileWriterTest, RewritesInPlaceAndCutsALongerFile) {
    SavePictureAsBitmap(FlatPicture(64, 64, 1), Path("t.bmp"));
    const struct stat first = StatOf(Path("t.bmp"));
    SavePictureAsBitmap(FlatPicture(8, 2, 2), Path("t.bmp"));
    const struct stat second = StatOf(Path("t.bmp"));
    // The same inode shows that the file was written in place and not replaced by a new one under
    // the same name.
    EXPECT_EQ(second.st_ino, first.st_ino);
    // The first picture took 54 + 192 * 64 = 12342 bytes. The second needs 24 bytes a row for 2
    // rows, so 102 bytes must remain and nothing of the longer file after them.
    EXPECT_EQ(second.st_size, 54 + 24 * 2);
    const QByteArray bmp = ReadAll(Path("t.bmp"));
    EXPECT_EQ(U32At(bmp, 18), 8u);
    EXPECT_EQ(bmp.mid(54), QByteArray(48, '\x02'));

    // Growing again must keep the inode as well: 16 pixels take 48 bytes a row without padding.
    SavePictureAsBitmap(FlatPicture(16, 16, 3), Path("t.bmp"));
    EXPECT_EQ(StatOf(Path("t.bmp")).st_ino, first.st_ino);
    EXPECT_EQ(StatOf(Path("t.bmp")).st_size, 54 + 48 * 16);
}

TEST_F(BitmapFileWriterTest, ExistingFileKeepsItsMode) {
    WriteBytes(Path("shared.bmp"), QByteArray(5000, 'x'));
    // 0640 differs from the 0600 a new file gets, so the check can tell a kept mode from a freshly
    // set one.
    ASSERT_EQ(chmod(QFile::encodeName(Path("shared.bmp")).constData(), 0640), 0);
    SavePictureAsBitmap(FlatPicture(4, 4, 7), Path("shared.bmp"));
    EXPECT_EQ(StatOf(Path("shared.bmp")).st_mode & 07777, 0640u);
    EXPECT_EQ(StatOf(Path("shared.bmp")).st_size, 54 + 12 * 4);
}

TEST_F(BitmapFileWriterTest, RefusesALinkAndLeavesItsTargetAlone) {
    WriteBytes(Path("precious.txt"), "keep me");
    // The target is relative, so it resolves inside the temporary directory that holds the link.
    ASSERT_EQ(symlink("precious.txt", QFile::encodeName(Path("tmp.bmp")).constData()), 0);
    EXPECT_EQ(ErrorNumberOf([&] { SavePictureAsBitmap(FlatPicture(4, 4, 7), Path("tmp.bmp")); }),
              ErrNo::PathFileAccess);
    EXPECT_EQ(ReadAll(Path("precious.txt")), "keep me");
    // The link must survive too: deleting it and writing a regular file in its place would leave
    // the target intact but fail here.
    EXPECT_TRUE(S_ISLNK(StatOf(Path("tmp.bmp")).st_mode));

    // A plain open with O_CREAT would follow this link and create the file it names, so the
    // target's absence is checked afterwards.
    ASSERT_EQ(symlink("nowhere.bmp", QFile::encodeName(Path("dangling.bmp")).constData()), 0);
    EXPECT_EQ(ErrorNumberOf([&] { SavePictureAsBitmap(FlatPicture(4, 4, 7), Path("dangling.bmp")); }),
              ErrNo::PathFileAccess);
    EXPECT_FALSE(QFile::exists(Path("nowhere.bmp")));

    // A hard link planted at the name: the file has another name, where the pictures would land.
    WriteBytes(Path("other.txt"), "keep me too");
    ASSERT_EQ(link(QFile::encodeName(Path("other.txt")).constData(), QFile::encodeName(Path("hard.bmp")).constData()),
              0);
    EXPECT_EQ(ErrorNumberOf([&] { SavePictureAsBitmap(FlatPicture(4, 4, 7), Path("hard.bmp")); }),
              ErrNo::PathFileAccess);
    EXPECT_EQ(ReadAll(Path("other.txt")), "keep me too");
}

TEST_F(BitmapFileWriterTest, RefusesAnythingButARegularFile) {
    ASSERT_TRUE(QDir().mkdir(Path("folder.bmp")));
    // Opening a pipe for writing blocks until a reader appears, and there is none here, so a
    // writer that opens it in blocking mode would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(QFile::encodeName(Path("pipe.bmp")).constData(), 0600), 0);
    const std::pair<const char*, int> cases[] = {
        {"folder.bmp", ErrNo::PathFileAccess},
        {"pipe.bmp", ErrNo::PathFileAccess},
        {"missing/t.bmp", ErrNo::FileNotFound},
    };
    for (const auto& [name, number] : cases)
        EXPECT_EQ(ErrorNumberOf([&] { SavePictureAsBitmap(FlatPicture(4, 4, 7), Path(name)); }), number)
            << name;
}

TEST_F(BitmapFileWriterTest, RefusesAFileOfAnotherUser) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can hand a file to another user";
    WriteBytes(Path("theirs.bmp"), "their data");
    // Root may write to this file whatever its mode, so the refusal has to come from the owner and
    // not from a failed open.
    ASSERT_EQ(chown(QFile::encodeName(Path("theirs.bmp")).constData(), 12345, 12345), 0);
    EXPECT_EQ(ErrorNumberOf([&] { SavePictureAsBitmap(FlatPicture(4, 4, 7), Path("theirs.bmp")); }),
              ErrNo::PathFileAccess);
    EXPECT_EQ(ReadAll(Path("theirs.bmp")), "their data");
}

TEST_F(BitmapFileWriterTest, RefusesAnEmptyOrInconsistentPicture) {
    BitmapPicture empty;
    BitmapPicture shortBits = FlatPicture(10, 10, 0);
    // A 10x10 picture needs 32 * 10 = 320 bytes, so 50 contradict its width and height.
    shortBits.Bits.resize(50);
    for (const BitmapPicture* picture : {&empty, &shortBits})
        EXPECT_EQ(ErrorNumberOf([&] { SavePictureAsBitmap(*picture, Path("x.bmp")); }),
                  ErrNo::InvalidPropertyValue);
    // The refusal must come without leaving an empty or partial file behind.
    EXPECT_FALSE(QFile::exists(Path("x.bmp")));
}

} // namespace
