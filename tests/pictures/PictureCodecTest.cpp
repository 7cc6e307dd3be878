// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/PictureCodec.h"
#include "platform/RuntimeError.h"
#include "pictures/TjHandle.h"
#include "support/ErrorNumber.h"
#include "support/TestJpeg.h"
#include "support/WorkerWatch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The decoder's own top-down RGB result, the reference the loaders are compared with.
std::vector<uint8_t> ReferenceRgb(const QByteArray& jpeg, int width, int height) {
    // A pitch of 0 packs the rows without padding, so row y starts at y * width * 3. Rows of a
    // QImage are padded to 4 bytes, which is why the tests compare them row by row.
    TjHandleUPtr handle(tjInitDecompress());
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    EXPECT_EQ(tjDecompress2(handle.get(), reinterpret_cast<const unsigned char*>(jpeg.constData()),
                            static_cast<unsigned long>(jpeg.size()), rgb.data(), width, 0, height, TJPF_RGB,
                            0),
              0);
    return rgb;
}

QByteArray EncodeCmykJpeg(const std::vector<uint8_t>& cmyk, int width, int height) {
    TjHandleUPtr handle(tjInitCompress());
    // A null buffer with size 0 lets TurboJPEG allocate the output itself.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    EXPECT_EQ(
        tjCompress2(handle.get(), cmyk.data(), width, 0, height, TJPF_CMYK, &jpeg, &size, TJSAMP_444, 95, 0),
        0);
    // Takes over the buffer the encoder allocated. The QByteArray copies the bytes before this
    // owner goes out of scope and frees them.
    TjBufferUPtr owned(jpeg);
    return QByteArray(reinterpret_cast<const char*>(jpeg), static_cast<qsizetype>(size));
}

// The row length is passed explicitly because QImage may pad its rows; a pitch of 0 would skew
// pictures whose width times 3 is not a multiple of 4.
QByteArray EncodeProgressiveJpeg(const QImage& rgb) {
    TjHandleUPtr handle(tjInitCompress());
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    EXPECT_EQ(tjCompress2(handle.get(), rgb.constBits(), rgb.width(), static_cast<int>(rgb.bytesPerLine()),
                          rgb.height(), TJPF_RGB, &jpeg, &size, TJSAMP_420, 85, TJFLAG_PROGRESSIVE),
              0);
    TjBufferUPtr owned(jpeg);
    return QByteArray(reinterpret_cast<const char*>(jpeg), static_cast<qsizetype>(size));
}

// A valid small JPEG whose frame header claims another size.
QByteArray WithClaimedSize(QByteArray jpeg, int width, int height) {
    // FF C0 starts the frame header of a baseline JPEG. Two length bytes and one precision byte
    // follow, then the height and the width, each high byte first: 60000 is written as EA 60. A
    // progressive JPEG uses another marker, so this helper does not work on one.
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    EXPECT_GT(sof, 0);
    jpeg[sof + 5] = static_cast<char>(height >> 8);
    jpeg[sof + 6] = static_cast<char>(height & 0xFF);
    jpeg[sof + 7] = static_cast<char>(width >> 8);
    jpeg[sof + 8] = static_cast<char>(width & 0xFF);
    return jpeg;
}

class PictureCodecTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString Path(const QString& name) const { return tmp.path() + "/" + name; }
    // The 100x100 view lets larger pictures be decoded at a reduced scale, so errors are checked
    // on that path too, while SavingError takes the full-size one.
    int ViewError(const QString& path) const {
        return ErrorNumberOf([&] { LoadPictureForView(path, QSize(100, 100)); });
    }
    int SavingError(const QString& path) const {
        BitmapPicture picture;
        return ErrorNumberOf([&] { LoadPictureForSaving(path, picture); });
    }
    QTemporaryDir tmp;
};

TEST(ViewDecodeSize, PicksTheSmallestScaleThatStillCoversTheView) {
    struct Case {
        QSize picture, view, expected;
    };
    // Both sides must cover the view: half of 640x480 is 320x240, which serves a 320x240 view but
    // not one 321 wide. Scaled sides round up, so an eighth of 1001x601 is 126x76. A view with a
    // zero side gives the full size.
    const Case cases[] = {
        {{1920, 1080}, {846, 634}, {1920, 1080}}, // 1/2 is 960x540: too low
        {{6000, 4000}, {846, 634}, {1500, 1000}}, // 1/8 is 750x500: too small
        {{6000, 4000}, {100, 80}, {750, 500}},    {{6000, 4000}, {3000, 2000}, {3000, 2000}},
        {{640, 480}, {320, 240}, {320, 240}},     {{640, 480}, {321, 240}, {640, 480}},
        {{640, 480}, {2000, 2000}, {640, 480}}, // never enlarged
        {{640, 480}, {0, 0}, {640, 480}},         {{640, 480}, {300, 0}, {640, 480}},
        {{1001, 601}, {126, 76}, {126, 76}}, // scaled sizes round up
        {{4000, 6000}, {846, 634}, {1000, 1500}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ViewDecodeSize(c.picture, c.view), c.expected)
            << c.picture.width() << "x" << c.picture.height() << " for " << c.view.width() << "x"
            << c.view.height();
}

TEST_F(PictureCodecTest, ViewDecodeMatchesTheDecoderPixelForPixel) {
    const QByteArray jpeg = MakeTestJpeg(203, 97, 5);
    WriteBytes(Path("a.jpg"), jpeg);
    // Half of 203x97 is 102x49, too small for this view, so the decode runs at full size and can
    // be compared with the reference.
    const QImage image = LoadPictureForView(Path("a.jpg"), QSize(150, 90));
    ASSERT_EQ(image.size(), QSize(203, 97));
    ASSERT_EQ(image.format(), QImage::Format_RGB888);
    const std::vector<uint8_t> reference = ReferenceRgb(jpeg, 203, 97);
    for (int y = 0; y < 97; ++y)
        ASSERT_EQ(std::memcmp(image.constScanLine(y), reference.data() + y * 203 * 3, 203 * 3), 0)
            << "row " << y;
}

TEST_F(PictureCodecTest, ViewDecodeScalesDownForASmallView) {
    WriteTestJpeg(Path("big.jpg"), 1600, 1200);
    EXPECT_EQ(LoadPictureForView(Path("big.jpg"), QSize(200, 150)).size(), QSize(200, 150));
    // An empty view size asks for the whole picture; other tests rely on this to get unscaled
    // decodes.
    EXPECT_EQ(LoadPictureForView(Path("big.jpg"), QSize()).size(), QSize(1600, 1200));
}

TEST_F(PictureCodecTest, EmptyPathGivesANullImage) {
    EXPECT_TRUE(LoadPictureForView("", QSize(10, 10)).isNull());
}

TEST_F(PictureCodecTest, FailuresRaiseTheirErrorNumbers) {
    WriteTextAsJpg(Path("text.jpg"));
    WriteTruncatedJpeg(Path("cut.jpg"), 320, 240);
    WriteBytes(Path("empty.jpg"), {});
    // The claimed sides fit the 16-bit fields, but 60000x60000 pixels at 3 bytes each would need
    // 10.8 GB. The file itself is tiny, so the refusal cannot rest on its length.
    WriteBytes(Path("huge.jpg"), WithClaimedSize(MakeTestJpeg(64, 48), 60000, 60000));
    WriteBytes(Path("wide.jpg"), WithClaimedSize(MakeTestJpeg(64, 48), 65000, 4000));
    ASSERT_TRUE(QDir().mkdir(Path("folder.jpg")));
    // Opening a pipe for reading blocks while no writer has it open, so a loader that opens it in
    // blocking mode would hang here.
    ASSERT_EQ(mkfifo(QFile::encodeName(Path("pipe.jpg")).constData(), 0600), 0);
    const std::pair<const char*, int> cases[] = {
        {"missing.jpg", ErrNo::FileNotFound},   {"text.jpg", ErrNo::NotAPicture},
        {"cut.jpg", ErrNo::NotAPicture},        {"empty.jpg", ErrNo::NotAPicture},
        {"huge.jpg", ErrNo::NotAPicture},       {"wide.jpg", ErrNo::NotAPicture},
        {"folder.jpg", ErrNo::PathFileAccess},  {"pipe.jpg", ErrNo::PathFileAccess},
        {"missing/a.jpg", ErrNo::FileNotFound},
    };
    // Both loaders must report the same number for the same file, so callers can treat a failure
    // alike whichever decode met it.
    for (const auto& [name, number] : cases) {
        EXPECT_EQ(ViewError(Path(name)), number) << name;
        EXPECT_EQ(SavingError(Path(name)), number) << name;
    }
}

TEST_F(PictureCodecTest, AHugeFileIsReadOnlyAsFarAsItsPictureCanReach) {
    // Small pictures followed by a hole of 256 MiB: what a decode can need is a few megabytes at most.
    const QByteArray small = MakeTestJpeg(64, 48, 7);
    struct Case {
        const char* name;
        QByteArray start;
        int error;
    };
    const Case cases[] = {
        {"whole.jpg", small, 0},
        {"cut.jpg", small.left(small.size() / 2), ErrNo::NotAPicture},
        {"start-only.jpg", small.left(2), ErrNo::NotAPicture},
    };
    // truncate extends the file with a hole that reads as zeros and takes hardly any disk space,
    // so the size is large without the data being written.
    constexpr off_t holeBytes = off_t{256} << 20;
    constexpr int64_t readLimitPerDecode = int64_t{24} << 20;
    for (const Case& c : cases) {
        WriteBytes(Path(c.name), c.start);
        ASSERT_EQ(truncate(QFile::encodeName(Path(c.name)).constData(), holeBytes), 0);
        // The counter covers the reads of both decodes below, so the limit for one decode is
        // doubled in the check: 48 MiB, still far under the file's 256 MiB.
        const int64_t before = BytesReadSoFar("self");
        ASSERT_GE(before, 0) << "no /proc/self/io";
        EXPECT_EQ(ViewError(Path(c.name)), c.error) << c.name;
        EXPECT_EQ(SavingError(Path(c.name)), c.error) << c.name;
        EXPECT_LT(BytesReadSoFar("self") - before, 2 * readLimitPerDecode) << c.name;
    }
    // The limit must not cost a good picture anything: it still decodes in full with the hole
    // behind it.
    EXPECT_EQ(LoadPictureForView(Path("whole.jpg"), {}).size(), QSize(64, 48));
}

TEST_F(PictureCodecTest, TheDensestPicturesAreReadWholeDespiteWhatFollowsThem) {
    // Pure noise at quality 100 without subsampling is as dense as JPEG data gets; the read must
    // still reach its end marker when megabytes of trailer follow it.
    // Large enough that its data outweighs the room allowed for tables between scans.
    QImage noise(1600, 1200, QImage::Format_RGB888);
    // The fixed seed makes the noise the same on each run, so a failure can be repeated.
    uint32_t state = 1;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width() * 3; ++x) {
            // The state wraps around at 32 bits by design, and the top byte is used because the
            // low bits of such a generator repeat after short periods.
            state = state * 1664525u + 1013904223u;
            noise.scanLine(y)[x] = static_cast<uint8_t>(state >> 24);
        }
    // Four encodings are tried: baseline and progressive, each with full colour and with gray
    // alone.
    for (const int flags : {0, TJFLAG_PROGRESSIVE})
        for (const int sampling : {TJSAMP_444, TJSAMP_GRAY}) {
            TjHandleUPtr handle(tjInitCompress());
            unsigned char* bytes = nullptr;
            unsigned long size = 0;
            ASSERT_EQ(tjCompress2(handle.get(), noise.constBits(), noise.width(),
                                  static_cast<int>(noise.bytesPerLine()), noise.height(), TJPF_RGB, &bytes,
                                  &size, sampling, 100, flags),
                      0);
            TjBufferUPtr owned(bytes);
            const QByteArray jpeg(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
            // The 8 MiB trailer contains no FF byte, so it cannot be taken for a JPEG marker.
            WriteBytes(Path("dense.jpg"), jpeg + QByteArray(8 << 20, '\x5A'));
            // Guards the test itself: a small file would be read whole whatever the limit, and
            // prove nothing about it.
            EXPECT_GT(jpeg.size(), 1 << 20);
            const QImage image = LoadPictureForView(Path("dense.jpg"), {});
            ASSERT_EQ(image.size(), noise.size()) << "flags " << flags << ", sampling " << sampling;
            const std::vector<uint8_t> reference = ReferenceRgb(jpeg, noise.width(), noise.height());
            // The last row comes from the end of the picture data, so it shows whether the read
            // reached that far. The right image size alone would not, since the size stands in the
            // header.
            const int last = noise.height() - 1, rowBytes = noise.width() * 3;
            EXPECT_EQ(std::memcmp(image.constScanLine(last), reference.data() + last * rowBytes, rowBytes), 0)
                << "flags " << flags << ", sampling " << sampling;
        }
}

TEST_F(PictureCodecTest, UnreadableFileRaisesPermissionDenied) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file, so an unreadable picture cannot be staged";
    WriteTestJpeg(Path("locked.jpg"), 32, 32);
    // Mode 0 takes the read permission from the owner too, so the open fails for the user running
    // the test.
    ASSERT_EQ(chmod(QFile::encodeName(Path("locked.jpg")).constData(), 0), 0);
    EXPECT_EQ(ViewError(Path("locked.jpg")), ErrNo::PermissionDenied);
    EXPECT_EQ(SavingError(Path("locked.jpg")), ErrNo::PermissionDenied);
}

TEST_F(PictureCodecTest, DamageHiddenBehindAHarmlessWarningStillCounts) {
    // The decoder reports only its first warning; stray bytes before a table come first here and
    // the truncation after them must not go unnoticed.
    QByteArray jpeg = MakeTestJpeg(320, 240, 3);
    // FF DB starts a quantisation table segment. The three bytes inserted before it belong to no
    // segment, so the decoder skips them with a warning.
    const qsizetype tables = jpeg.indexOf(QByteArray("\xFF\xDB", 2));
    ASSERT_GT(tables, 0);
    jpeg.insert(tables, QByteArray("\x01\x02\x03", 3));
    WriteBytes(Path("stray.jpg"), jpeg);
    EXPECT_EQ(ViewError(Path("stray.jpg")), 0) << "stray bytes alone leave the picture whole";
    // Two thirds of the file keep the stray bytes and the headers but lose the end of the scan, so
    // both kinds of damage are present in one decode.
    WriteBytes(Path("stray-cut.jpg"), jpeg.left(jpeg.size() * 2 / 3));
    EXPECT_EQ(ViewError(Path("stray-cut.jpg")), ErrNo::NotAPicture);
    EXPECT_EQ(SavingError(Path("stray-cut.jpg")), ErrNo::NotAPicture);
}

TEST_F(PictureCodecTest, NoPictureSpoilsTheDecodesAfterIt) {
    // The decoder is shared by every decode of the run: a damaged picture (or a harmless warning)
    // must neither fail the good pictures after it nor excuse the damaged ones.
    WriteTestJpeg(Path("good.jpg"), 64, 48, 1);
    WriteTruncatedJpeg(Path("cut.jpg"), 64, 48);
    QByteArray corrupt = MakeTestJpeg(320, 240, 4);
    // FF DA starts the scan. The damage begins 40 bytes later, past the scan's short header, so
    // the picture's size and tables stay readable. Masking with 7F keeps FF out of the new bytes,
    // so no marker appears among them and the compressed data alone is wrong.
    const qsizetype scan = corrupt.indexOf(QByteArray("\xFF\xDA", 2));
    for (qsizetype i = scan + 40; i < scan + 240; ++i)
        corrupt[i] = static_cast<char>((i * 37) & 0x7F);
    WriteBytes(Path("corrupt.jpg"), corrupt);
    QByteArray stray = MakeTestJpeg(64, 48, 3);
    stray.insert(stray.indexOf(QByteArray("\xFF\xDB", 2)), QByteArray("\x01\x02\x03", 3));
    WriteBytes(Path("stray.jpg"), stray);
    WriteBytes(Path("text.jpg"), "not a picture");
    const QByteArray small = MakeTestJpeg(32, 24, 2);
    WriteBytes(Path("half.jpg"), small.left(small.size() / 2)); // cut off early in its scan

    // Each file leaves the decoder at a different point: cut in the scan, corrupt data, a mere
    // warning, no JPEG header at all, or an early end. Both loaders run on it first, so whatever
    // state they leave behind meets the decodes that follow.
    for (const char* before : {"cut.jpg", "corrupt.jpg", "stray.jpg", "text.jpg", "half.jpg"}) {
        (void)ViewError(Path(before));
        (void)SavingError(Path(before));
        EXPECT_EQ(ViewError(Path("good.jpg")), 0) << "after " << before;
        EXPECT_EQ(SavingError(Path("good.jpg")), 0) << "after " << before;
        // Also checks the opposite mistake: an earlier warning or failure must not hide the damage
        // in this picture.
        EXPECT_EQ(ViewError(Path("corrupt.jpg")), ErrNo::NotAPicture) << "after " << before;
    }
}

TEST_F(PictureCodecTest, APictureDecodesFromItsOwnBytesAloneWhateverWasDecodedBefore) {
    // Tables the picture uses but does not define must not come from an earlier picture. Without its
    // quantisation tables nothing can decode it; without its Huffman tables it takes the standard
    // ones (as Motion JPEG frames do), never the ones a picture before it defined.
    WriteTestJpeg(Path("good.jpg"), 64, 48, 1);
    WriteBytes(Path("progressive.jpg"), EncodeProgressiveJpeg(MakeTestImage(64, 48, 2))); // tables of its own
    const QByteArray baseline = MakeTestJpeg(64, 48, 5);
    WriteBytes(Path("no-dqt.jpg"), WithoutQuantisationTables(baseline));
    QByteArray noDht = baseline;
    // The segments come as pairs of start and end offsets, and C4 marks the Huffman tables.
    const auto huffman = JpegSegments(baseline, 0xC4);
    ASSERT_FALSE(huffman.empty());
    // Removing from the last segment to the first keeps the offsets of the remaining ones valid.
    for (auto segment = huffman.rbegin(); segment != huffman.rend(); ++segment)
        noDht.remove(segment->first, segment->second - segment->first);
    WriteBytes(Path("no-dht.jpg"), noDht);
    WriteBytes(Path("baseline.jpg"), baseline);
    // Serves as the reference for the picture without Huffman tables. The two can match because
    // the baseline encoder used the standard tables, which the decoder falls back on.
    const QImage standard = LoadPictureForView(Path("baseline.jpg"), QSize());

    // Runs the checks with the given picture decoded ahead of them, or with nothing ahead when it
    // is null.
    auto decodeAfter = [&](const char* before) {
        if (before) {
            (void)ViewError(Path(before));
            (void)SavingError(Path(before));
        }
        const std::string after = before ? before : "nothing";
        EXPECT_EQ(ViewError(Path("no-dqt.jpg")), ErrNo::NotAPicture) << "after " << after;
        // The earlier picture is decoded again before each check, so its tables are the latest
        // ones the decoder has seen, not those of the check in between.
        if (before) (void)ViewError(Path(before));
        EXPECT_EQ(SavingError(Path("no-dqt.jpg")), ErrNo::NotAPicture) << "after " << after;
        if (before) (void)ViewError(Path(before));
        // The check's decode: the smallest scale.
        EXPECT_EQ(ErrorNumberOf([&] { LoadPictureForView(Path("no-dqt.jpg"), QSize(1, 1)); }), ErrNo::NotAPicture)
            << "after " << after;
        if (before) (void)ViewError(Path(before));
        // Declared outside the lambda so the decoded picture outlives it and can be compared.
        QImage image;
        EXPECT_EQ(ErrorNumberOf([&] { image = LoadPictureForView(Path("no-dht.jpg"), QSize()); }), 0);
        EXPECT_EQ(image, standard) << "after " << after;
    };
    // A new thread starts with a decoder that has decoded nothing, which the calling thread can no
    // longer offer at this point. Joining at once keeps the steps in sequence.
    std::jthread([&] { decodeAfter(nullptr); }).join();
    for (const char* before : {"good.jpg", "progressive.jpg"})
        decodeAfter(before);
    // Here the progressive picture is the first thing a new decoder sees, so no baseline picture
    // can have left tables behind before it.
    std::jthread([&] { decodeAfter("progressive.jpg"); }).join();
}

TEST_F(PictureCodecTest, ThreadsDecodingAtOnceGetWhatTheWindowsThreadGets) {
    // Each thread has its own decoder: damaged pictures on one thread (which renew its handle)
    // must not disturb the decodes running on the others.
    const std::vector<const char*> names = {"a.jpg", "cut.jpg", "b.jpg", "text.jpg", "c.jpg"};
    WriteTestJpeg(Path("a.jpg"), 120, 90, 1);
    WriteTruncatedJpeg(Path("cut.jpg"), 120, 90);
    WriteTestJpeg(Path("b.jpg"), 97, 61, 2);
    WriteTextAsJpg(Path("text.jpg"));
    WriteTestJpeg(Path("c.jpg"), 64, 64, 3);
    // An error of 0 means the decode succeeded. After a failure the picture stays empty, so
    // comparing two failed outcomes still holds.
    struct Outcome {
        QImage view;
        BitmapPicture saved;
        int viewError = 0, savingError = 0;
    };
    // Starts from fresh outcomes on each call, so a result cannot be left over from an earlier
    // round. The damaged files stand between the good ones, so good decodes follow failed ones on
    // each thread.
    auto decodeAll = [&] {
        std::vector<Outcome> outcomes(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            outcomes[i].viewError =
                ErrorNumberOf([&] { outcomes[i].view = LoadPictureForView(Path(names[i]), QSize(50, 40)); });
            outcomes[i].savingError =
                ErrorNumberOf([&] { LoadPictureForSaving(Path(names[i]), outcomes[i].saved); });
        }
        return outcomes;
    };
    // Taken before the threads start, so the expected results come from decodes with nothing
    // running beside them.
    const std::vector<Outcome> expected = decodeAll();
    // One slot for each thread. The vector keeps its size while they run and each thread writes to
    // its own slot, so no lock is needed.
    std::vector<std::vector<Outcome>> got(4);
    {
        // The threads join when this vector goes out of scope at the end of the block, before the
        // results are compared.
        std::vector<std::jthread> threads;
        for (auto& outcomes : got)
            threads.emplace_back([&] {
                // Repeating the set makes overlaps between threads more likely. The last round's
                // outcomes are the ones compared.
                for (int round = 0; round < 5; ++round)
                    outcomes = decodeAll();
            });
    }
    for (const auto& outcomes : got)
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(outcomes[i].viewError, expected[i].viewError) << names[i];
            EXPECT_EQ(outcomes[i].savingError, expected[i].savingError) << names[i];
            EXPECT_EQ(outcomes[i].view, expected[i].view) << names[i];
            EXPECT_TRUE(outcomes[i].saved.Bits == expected[i].saved.Bits) << names[i];
        }
}

TEST_F(PictureCodecTest, CorruptScanDataCounts) {
    QByteArray jpeg = MakeTestJpeg(320, 240, 4);
    const qsizetype scan = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    // The file keeps its length and its end marker, so the decoder has to notice the bad data
    // itself and not a missing end.
    for (qsizetype i = scan + 40; i < scan + 240; ++i)
        jpeg[i] = static_cast<char>((i * 37) & 0x7F);
    WriteBytes(Path("corrupt.jpg"), jpeg);
    EXPECT_EQ(ViewError(Path("corrupt.jpg")), ErrNo::NotAPicture);
}

TEST_F(PictureCodecTest, StrayBytesBeforeTheEndMarkerAreHarmless) {
    QByteArray jpeg = MakeTestJpeg(64, 48, 2);
    // The last two bytes are the end marker, so the 16 stray bytes land between the scan data and
    // the marker.
    jpeg.insert(jpeg.size() - 2, QByteArray(16, '\x11'));
    jpeg.append(QByteArray("trailing data some cameras add"));
    WriteBytes(Path("trailer.jpg"), jpeg);
    EXPECT_EQ(LoadPictureForView(Path("trailer.jpg"), {}).size(), QSize(64, 48));
}

TEST_F(PictureCodecTest, ProgressivePicturesDecodeAndTheirTruncationCounts) {
    const QByteArray jpeg = EncodeProgressiveJpeg(MakeTestImage(120, 80, 6));
    WriteBytes(Path("progressive.jpg"), jpeg);
    const QImage image = LoadPictureForView(Path("progressive.jpg"), {});
    ASSERT_EQ(image.size(), QSize(120, 80));
    const std::vector<uint8_t> reference = ReferenceRgb(jpeg, 120, 80);
    // One row from the middle is compared, starting at byte 40 * 360 = 14400 of the reference.
    EXPECT_EQ(std::memcmp(image.constScanLine(40), reference.data() + 40 * 120 * 3, 120 * 3), 0);
    // The early scans of a progressive picture already cover its whole area coarsely, so a cut
    // file may still yield a complete-looking image. It must count as damaged all the same.
    WriteBytes(Path("progressive-cut.jpg"), jpeg.left(jpeg.size() * 3 / 4));
    EXPECT_EQ(ViewError(Path("progressive-cut.jpg")), ErrNo::NotAPicture);
}

TEST_F(PictureCodecTest, GrayscalePicturesDecodeToEqualChannels) {
    QImage source = MakeTestImage(40, 30, 1);
    WriteBytes(Path("gray.jpg"), EncodeTestJpeg(source, 90, true));
    const QImage image = LoadPictureForView(Path("gray.jpg"), {});
    ASSERT_EQ(image.size(), QSize(40, 30));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // Gray has to arrive as three equal bytes per pixel, since callers get the same RGB
            // layout whatever the picture's colour space.
            const uint8_t* p = image.constScanLine(y) + 3 * x;
            ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << "," << y;
        }
    BitmapPicture picture;
    LoadPictureForSaving(Path("gray.jpg"), picture);
    EXPECT_EQ(picture.Width, 40);
}

TEST_F(PictureCodecTest, CmykPicturesDecodeToTheirColours) {
    // Inverted (Adobe-style) CMYK: 255 means no ink. Full cyan-free, magenta and yellow ink on no
    // black is red; the left half carries black ink as well.
    const int w = 32, h = 16;
    std::vector<uint8_t> cmyk(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = cmyk.data() + (y * w + x) * 4;
            p[0] = 255;
            p[1] = 0;
            p[2] = 0;
            // Each channel of the result is the colour's value times the black value over 255. Red
            // is therefore 255 * 128 / 255 = 128 on the left and 255 on the right.
            p[3] = x < w / 2 ? 128 : 255;
        }
    WriteBytes(Path("cmyk.jpg"), EncodeCmykJpeg(cmyk, w, h));
    const QImage image = LoadPictureForView(Path("cmyk.jpg"), {});
    ASSERT_EQ(image.size(), QSize(w, h));
    // Both pixels lie well away from the edge at x = 16, where compression could blur the two
    // halves together.
    const QColor dark = image.pixelColor(4, 8), bright = image.pixelColor(28, 8);
    EXPECT_NEAR(dark.red(), 128, 6);
    EXPECT_NEAR(bright.red(), 255, 6);
    // The checks allow a few steps of difference because JPEG does not keep colours exactly.
    for (const QColor& c : {dark, bright}) {
        EXPECT_LT(c.green(), 8);
        EXPECT_LT(c.blue(), 8);
    }
    BitmapPicture picture;
    LoadPictureForSaving(Path("cmyk.jpg"), picture);
    const uint8_t* bottomRight = picture.Bits.data() + 28 * 3; // first stored row is the bottom one
    EXPECT_NEAR(bottomRight[2], 255, 6);                       // BGR
    EXPECT_LT(bottomRight[0], 8);
}

TEST_F(PictureCodecTest, SavingDecodeHoldsTheRowsBottomUpInBgr) {
    const int w = 33, h = 21; // odd width: each row carries a pad byte
    const QByteArray jpeg = MakeTestJpeg(w, h, 9);
    WriteBytes(Path("a.jpg"), jpeg);
    BitmapPicture picture;
    LoadPictureForSaving(Path("a.jpg"), picture);
    ASSERT_EQ(picture.Width, w);
    ASSERT_EQ(picture.Height, h);
    ASSERT_EQ(picture.RowStride(), 100);
    ASSERT_EQ(picture.Bits.size(), size_t{100} * h);
    const std::vector<uint8_t> reference = ReferenceRgb(jpeg, w, h);
    for (int row = 0; row < h; ++row) {
        const uint8_t* stored = picture.Bits.data() + row * 100;
        // Stored row 0 is the decoder's last row: with 21 rows, row 0 is compared with row 20 and
        // row 20 with row 0.
        const uint8_t* expected = reference.data() + (h - 1 - row) * w * 3;
        // Blue and red change places between the two layouts, so byte 0 of a stored pixel matches
        // byte 2 of the reference, and green stays in the middle.
        for (int x = 0; x < w; ++x)
            ASSERT_TRUE(stored[3 * x] == expected[3 * x + 2] && stored[3 * x + 1] == expected[3 * x + 1] &&
                        stored[3 * x + 2] == expected[3 * x])
                << x << "," << row;
        EXPECT_EQ(stored[99], 0) << "pad byte of row " << row;
    }
}

TEST_F(PictureCodecTest, FailedSavingDecodeKeepsThePreviousPicture) {
    WriteTestJpeg(Path("good.jpg"), 48, 32, 1);
    WriteTruncatedJpeg(Path("cut.jpg"), 48, 32);
    WriteTextAsJpg(Path("text.jpg"));
    BitmapPicture picture;
    LoadPictureForSaving(Path("good.jpg"), picture);
    // A copy of the bytes, so later changes to the picture cannot alter what it is compared with.
    const std::vector<uint8_t> before = picture.Bits;
    // The three fail at different stages: the cut file after a readable header, the text at the
    // header and the missing file at the open. In none of them may the size or the pixels change.
    for (const char* name : {"cut.jpg", "text.jpg", "missing.jpg"}) {
        EXPECT_NE(ErrorNumberOf([&] { LoadPictureForSaving(Path(name), picture); }), 0) << name;
        EXPECT_EQ(picture.Width, 48);
        EXPECT_EQ(picture.Height, 32);
        EXPECT_TRUE(picture.Bits == before) << name;
    }
}

TEST_F(PictureCodecTest, SavingDecodesOfOneSizeReuseTheirBuffers) {
    for (uint32_t seed = 0; seed < 4; ++seed)
        WriteTestJpeg(Path(QString("p%1.jpg").arg(seed)), 64, 48, seed);
    // The same object is passed to all four decodes; a new one each time would have no buffers to
    // reuse.
    BitmapPicture picture;
    std::vector<const uint8_t*> buffers;
    for (uint32_t seed = 0; seed < 4; ++seed) {
        LoadPictureForSaving(Path(QString("p%1.jpg").arg(seed)), picture);
        // The addresses are kept for comparison and not read through, since a later decode may
        // have overwritten what they point to.
        buffers.push_back(picture.Bits.data());
    }
    // Two buffers take turns: the picture being decoded and the one kept in case the decode fails.
    EXPECT_EQ(buffers[2], buffers[0]);
    EXPECT_EQ(buffers[3], buffers[1]);
}

} // namespace
