// SPDX-License-Identifier: GPL-3.0-or-later
// Failures come back as result codes: files that cannot be created, formats that cannot be
// written, a full disk, calls with missing or wrong arguments.
#include "video/Compressors.h"
#include "support/UnfinishedMovie.h"
#include "video/FileSizeLimit.h"
#include "video/MovieChecks.h"
#include "video/MovieSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace vfw;

// The second open below a plain file fails because "a-file" cannot serve as a folder; it has to
// exist before the cases run.
TEST_F(VideoLibraryTest, PathsThatCannotBeCreatedAreRefused) {
    QFile plainFile(QString::fromStdString(PathFor("a-file")));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();
    const std::string cases[] = {PathFor("no/such/folder/movie.avi"), PathFor(""),
                                 PathFor("a-file/movie.avi"), ""};
    for (const std::string& path : cases) {
        // A value no failed open should leave behind: the check for 0 then shows that the call
        // cleared the handle.
        PAVIFILE file = 77;
        EXPECT_EQ(AVIFileOpen(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_FILEOPEN) << path;
        EXPECT_EQ(file, 0);
    }
}

// Media libraries read a prefix such as "pipe:" or "http:" as a protocol. Probing the same path
// afterwards shows that the frame landed in a file of that name.
TEST_F(VideoLibraryTest, NamesThatLookLikeProtocolsAreFiles) {
    const std::string path = PathFor("pipe:1 http:x.avi");
    MovieSession::WriteMovie(path, OptionsFor(FullFramesHandler), {MakeTestBitmap(8, 8, 0)});
    EXPECT_EQ(ProbeOf(path).video.readFrames, 1);
}

TEST_F(VideoLibraryTest, OpenWithoutCreateAndNullArgumentsAreRefused) {
    const std::string path = PathFor("m.avi");
    PAVIFILE file = 0;
    // Only the flags are at fault here, as the path could be created; the two calls with a null
    // pointer keep good flags, so each refusal has one cause.
    EXPECT_EQ(AVIFileOpen(&file, path.c_str(), OF_WRITE, nullptr), AVIERR_UNSUPPORTED);
    EXPECT_EQ(AVIFileOpen(&file, path.c_str(), OF_READ, nullptr), AVIERR_UNSUPPORTED);
    EXPECT_EQ(AVIFileOpen(nullptr, path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_BADPARAM);
    EXPECT_EQ(AVIFileOpen(&file, nullptr, OF_WRITE | OF_CREATE, nullptr), AVIERR_BADPARAM);
}

TEST_F(VideoLibraryTest, StreamDescriptionsTheLibraryCannotWriteAreRefused) {
    MovieSession s(PathFor("streams.avi"));
    ASSERT_EQ(s.Open(), 0);
    AVI_STREAM_INFO info{};
    info.fccType = MakeFourCC("auds");
    // Rate and scale are valid from the start, so only the stream type can be the reason for the
    // first refusal.
    info.dwRate = info.dwScale = 1;
    PAVISTREAM stream = 0;
    EXPECT_EQ(AVIFileCreateStreamA(s.file, &stream, &info), AVIERR_UNSUPPORTED) << "audio";
    info.fccType = StreamTypeVideo;
    info.dwRate = 0;
    EXPECT_EQ(AVIFileCreateStreamA(s.file, &stream, &info), AVIERR_BADPARAM) << "rate 0";
    info.dwRate = 15;
    info.dwScale = 0;
    EXPECT_EQ(AVIFileCreateStreamA(s.file, &stream, &info), AVIERR_BADPARAM) << "scale 0";
    EXPECT_EQ(AVIFileCreateStreamA(s.file, &stream, nullptr), AVIERR_BADPARAM);
    EXPECT_EQ(AVIFileCreateStreamA(s.file, nullptr, &info), AVIERR_BADPARAM);
    info.dwScale = 1;
    // The refused calls above must not have used up the file's one stream, or this one could not
    // be made.
    ASSERT_EQ(AVIFileCreateStreamA(s.file, &s.plain, &info), 0);
    EXPECT_EQ(AVIFileCreateStreamA(s.file, &stream, &info), AVIERR_UNSUPPORTED) << "a second stream";
    // None of the refusals may have handed out a handle, including the one for a second stream.
    EXPECT_EQ(stream, 0);
}

TEST_F(VideoLibraryTest, UnknownCompressorIsRefused) {
    MovieSession s(PathFor("codec.avi"));
    ASSERT_EQ(s.Open(), 0);
    ASSERT_EQ(s.CreateStream(MakeTestBitmap(8, 8, 0)), 0);
    // Setting the options does not fail by itself; the unknown code is found when the compressed
    // stream is made.
    s.UseOptions(OptionsFor(MakeFourCC("ZZZZ")));
    EXPECT_EQ(s.MakeCompressed(), AVIERR_NOCOMPRESSOR);
    EXPECT_EQ(s.compressed, 0);
    // Null options are a wrong argument, which is a different answer from a compressor that cannot
    // be found.
    EXPECT_EQ(AVIMakeCompressedStream(&s.compressed, s.plain, nullptr, nullptr), AVIERR_BADPARAM);
}

// One format to be refused: the bytes passed to AVIStreamSetFormat and a name for the failure
// message.
struct RefusedFormat {
    const char* name;
    std::vector<uint8_t> bytes;
};

// Adds 4 bytes for each colour, so a format with a palette is refused for its own sake and not
// because its table is absent.
std::vector<uint8_t> WithColourTable(std::vector<uint8_t> header, size_t entries) {
    header.resize(header.size() + entries * 4, 0x40);
    return header;
}

// The parameter is the compressor's four-character code; each one runs as its own test.
class RefusedFormatTest : public VideoLibraryTest, public ::testing::WithParamInterface<const char*> {};

// Every compressor refuses these; afterwards a good format is still taken.
TEST_P(RefusedFormatTest, FormatsThatCannotBeWrittenFailAndAGoodOneFollows) {
    if (FindCompressor(MakeFourCC(GetParam())) == nullptr) GTEST_SKIP();
    // Each entry breaks one rule. A row of 16 pixels at 24 bits is 48 bytes, so 16 rows need 768
    // and 767 is one short. 40000 * 3 * 20000 is 2400000000 bytes, beyond the 2147483647 a signed
    // 32-bit size can hold. The last entry is one byte shorter than the 40-byte header.
    const std::vector<RefusedFormat> refused = {
        {"1 bit", WithColourTable(InfoHeader(16, 16, 1, 0, 64, 2), 2)},
        {"4 bits", WithColourTable(InfoHeader(16, 16, 4, 0, 128, 16), 16)},
        {"16 bits", InfoHeader(16, 16, 16, 0, 512)},
        {"RLE8", WithColourTable(InfoHeader(16, 16, 8, 1, 100), 256)},
        {"bit fields", InfoHeader(16, 16, 32, 3, 1024)},
        {"width 0", InfoHeader(0, 16, 24, 0, 0)},
        {"negative width", InfoHeader(-16, 16, 24, 0, 768)},
        {"height 0", InfoHeader(16, 0, 24, 0, 0)},
        {"size image shorter than the rows", InfoHeader(16, 16, 24, 0, 767)},
        {"more than 2 GB a frame", InfoHeader(40000, 20000, 24, 0, 0)},
        // Rows times row bytes beyond even 64 bits.
        {"sizes near the 32-bit limits", InfoHeader(0x7EFFFF04, 0x728E842A, 32, 0, 0)},
        {"8 bits without its colour table", InfoHeader(16, 16, 8, 0, 256)},
        {"257 colours", WithColourTable(InfoHeader(16, 16, 8, 0, 256, 257), 257)},
        {"header size beyond the bytes",
         [] {
             auto h = InfoHeader(16, 16, 24, 0, 768);
             // The first byte is the low byte of the header's own size, which now claims 200
             // bytes, more than are passed.
             h[0] = 200;
             return h;
         }()},
        {"shorter than a header", std::vector<uint8_t>(39, 0)},
    };
    const TestBitmap good = MakeTestBitmap(16, 16, 0);
    const std::string path = PathFor("refused.avi");
    MovieSession s(path);
    ASSERT_EQ(s.Open(), 0);
    ASSERT_EQ(s.CreateStream(good), 0);
    s.UseOptions(OptionsFor(MakeFourCC(GetParam())));
    ASSERT_EQ(s.MakeCompressed(), 0);
    // All refusals hit the same stream, so this also checks that a refused format leaves nothing
    // behind that would spoil the next call.
    for (const RefusedFormat& f : refused)
        EXPECT_EQ(AVIStreamSetFormat(s.compressed, 0, f.bytes.data(), static_cast<int32_t>(f.bytes.size())),
                  AVIERR_BADFORMAT)
            << f.name;
    EXPECT_EQ(AVIStreamSetFormat(s.compressed, 0, nullptr, 40), AVIERR_BADPARAM);
    // A write shows that none of the refused formats was kept.
    EXPECT_EQ(s.Write(0, good), AVIERR_NODATA) << "no format yet";
    ASSERT_EQ(s.SetFormat(good), 0);
    // Repeating the format is allowed once it is set; only a different one is refused, here 18
    // pixels wide instead of 16.
    EXPECT_EQ(s.SetFormat(good), 0) << "the same format again";
    const TestBitmap other = MakeTestBitmap(18, 16, 0);
    EXPECT_EQ(s.SetFormat(other), AVIERR_UNSUPPORTED) << "another format mid-stream";
    ASSERT_EQ(s.Write(0, good), 0);
    // The movie is completed by the last release, so the probe has to come after it.
    s.ReleaseAll();
    EXPECT_EQ(ProbeOf(path).video.readFrames, 1);
}

INSTANTIATE_TEST_SUITE_P(Compressors, RefusedFormatTest,
                         ::testing::Values("DIB ", "MJPG", "XVID", "H264", "FFV1", "HFYU"),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the code with a trailing space needs its own spelling.
                             return std::string(info.param) == "DIB " ? std::string("DIB")
                                                                      : std::string(info.param);
                         });

TEST_F(VideoLibraryTest, CompressorsRefuseWhatTheyCannotEncode) {
    struct Case {
        const char* handler;
        TestBitmap first;
        uint32_t rate;
    };
    // Motion JPEG stores sizes in 16 bits; MPEG-4 Part 2 time bases in 16 bits.
    const Case cases[] = {{"MJPG", MakeTestBitmap(70000, 1, 0), 15},
                          {"XVID", MakeTestBitmap(16, 16, 0), 100003}};
    for (const Case& c : cases) {
        MovieSession s(PathFor(std::string("refuses-") + c.handler + ".avi"));
        ASSERT_EQ(s.Open(), 0);
        ASSERT_EQ(s.CreateStream(c.first, c.rate, 1), 0);
        s.UseOptions(OptionsFor(MakeFourCC(c.handler)));
        ASSERT_EQ(s.MakeCompressed(), 0);
        // The compressor itself is found and accepted; the refusal comes with the format. Only a
        // failure is asked for, not a particular code.
        EXPECT_NE(s.SetFormat(c.first), 0) << c.handler;
        // After the refusal the stream has no format, so a write has nothing to go by.
        EXPECT_EQ(s.Write(0, c.first), AVIERR_NODATA) << c.handler;
    }
}

TEST_F(VideoLibraryTest, WritesWithWrongArgumentsAreRefused) {
    const TestBitmap frame = MakeTestBitmap(16, 16, 0);
    MovieSession s(PathFor("args.avi"));
    ASSERT_EQ(s.Open(), 0);
    ASSERT_EQ(s.CreateStream(frame), 0);
    s.UseOptions(OptionsFor(FullFramesHandler));
    ASSERT_EQ(s.MakeCompressed(), 0);
    ASSERT_EQ(s.SetFormat(frame), 0);
    const auto size = static_cast<int32_t>(frame.bits.size());
    // Each refused call differs from the good one at the end in a single argument: a size one byte
    // short, two samples at once, no data, or the plain stream.
    EXPECT_EQ(AVIStreamWrite(s.compressed, 0, 1, frame.bits.data(), size - 1, 0, nullptr, nullptr),
              AVIERR_BADSIZE);
    EXPECT_EQ(AVIStreamWrite(s.compressed, 0, 2, frame.bits.data(), size, 0, nullptr, nullptr),
              AVIERR_BADPARAM);
    EXPECT_EQ(AVIStreamWrite(s.compressed, 0, 1, nullptr, size, 0, nullptr, nullptr), AVIERR_BADPARAM);
    EXPECT_EQ(AVIStreamWrite(s.plain, 0, 1, frame.bits.data(), size, 0, nullptr, nullptr), AVIERR_UNSUPPORTED)
        << "frames go to the stream that took the format";
    // Preset to -1 so that the values checked below must come from the call.
    int32_t samples = -1;
    int32_t bytes = -1;
    // Position 0 is still free, which shows that the refused writes did not take it.
    EXPECT_EQ(AVIStreamWrite(s.compressed, 0, 1, frame.bits.data(), size, 0, &samples, &bytes), 0);
    EXPECT_EQ(samples, 1);
    EXPECT_EQ(bytes, size);
}

TEST_F(VideoLibraryTest, PlainStreamTakesUncompressedFramesItself) {
    const std::string path = PathFor("plain.avi");
    const TestBitmap frame = MakeTestBitmap(16, 16, 0);
    MovieSession s(path);
    ASSERT_EQ(s.Open(), 0);
    ASSERT_EQ(s.CreateStream(frame), 0);
    // Giving the plain stream a format makes it the one that takes frames, without any compressed
    // stream.
    ASSERT_EQ(AVIStreamSetFormat(s.plain, 0, frame.info.data(), static_cast<int32_t>(frame.info.size())), 0);
    ASSERT_EQ(AVIStreamWrite(s.plain, 0, 1, frame.bits.data(), static_cast<int32_t>(frame.bits.size()), 0,
                             nullptr, nullptr),
              0);
    AVI_SAVE_OPTIONS options = OptionsFor(FullFramesHandler);
    // The options are good; it is the format and frame already on the plain stream that rule out a
    // compressor now.
    EXPECT_EQ(AVIMakeCompressedStream(&s.compressed, s.plain, &options, nullptr), AVIERR_UNSUPPORTED)
        << "too late for a compressor";
    s.ReleaseAll();
    // Full frames lose nothing, so the decoded bytes must match exactly: 16 * 16 * 3 = 768 of
    // them.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(UprightBgr(frame).data()), 16 * 16 * 3),
              DecodedOf(path));
}

// A disk that is full beyond some frames: every write from there on fails, the failure sticks,
// and the release that completes the movie says so. What became of it says why, and that it
// keeps the frames that reached the file whole.
TEST_F(VideoLibraryTest, FullDiskFailsTheWritesAndTheMovieKeepsItsWholeFrames) {
    for (const char* handler : {"DIB ", "XVID"}) {
        SCOPED_TRACE(handler);
        const TestBitmap frame = MakeTestBitmap(160, 120, 0);
        const std::string path = PathFor("full.avi");
        MovieSession s(path);
        ASSERT_EQ(s.Open(), 0);
        ASSERT_EQ(s.CreateStream(frame), 0);
        s.UseOptions(OptionsFor(MakeFourCC(handler)));
        ASSERT_EQ(s.MakeCompressed(), 0);
        int32_t result = s.SetFormat(frame);
        // Declared outside the limit's block with the result of SetFormat before it: if that
        // failed, the loop below does not run and the check after it reports the code.
        int position = 0;
        {
            // The limit holds until the end of this block, so the releases and the probe run under
            // it as well.
            FileSizeLimit full(400 * 1024);
            // The step to the next position also follows the failed write, so position ends as the
            // number of writes tried. The bound of 2000 ends the loop if no write fails, and the
            // check below then reports it.
            for (; result == 0 && position < 2000; ++position)
                result = s.Write(position, MakeTestBitmap(160, 120, position % 5));
            EXPECT_EQ(result, AVIERR_FILEWRITE) << "after " << position << " frames";
            EXPECT_EQ(s.Write(position + 1, frame), AVIERR_FILEWRITE) << "the failure sticks";
            // A release returns how many references are left. The compressed stream still holds
            // the plain one, hence 1, and the compressed stream itself then goes to 0.
            EXPECT_EQ(AVIStreamRelease(s.plain), 1);
            EXPECT_EQ(AVIStreamRelease(s.compressed), 0);
            const PAVIFILE file = s.file;
            // The test releases the file itself, so the session must not keep handles that are
            // already gone.
            s.plain = s.compressed = s.file = 0;
            EXPECT_EQ(AVIFileRelease(file), AVIERR_FILEWRITE) << "the movie is not what was written";
            MovieFileEnd end;
            // The handle is released by now but still serves to ask how its movie ended.
            ASSERT_EQ(AVIFileEnded(file, &end), 0);
            EXPECT_EQ(end.Result, AVIERR_FILEWRITE);
            EXPECT_TRUE(end.DiskFull);
            EXPECT_TRUE(end.Kept);
            EXPECT_GT(end.Positions, 3);
            // At least the write that failed is missing from the movie, so fewer positions are
            // kept than were tried.
            EXPECT_LT(end.Positions, position);
            EXPECT_EQ(ProbeOf(path).video.readFrames, end.Positions);
        }
        // The next handler writes to the same name and has to start without this movie.
        QFile::remove(QString::fromStdString(path));
    }
}

// A movie goes only into a regular file, or a new one: a folder, a fifo or a device at its name
// is refused at once, and nothing is made beside it.
TEST_F(VideoLibraryTest, ANameThatIsNoRegularFileIsRefused) {
    const QString fifo = QString::fromStdString(PathFor("fifo.avi"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(PathFor("folder.avi"))));
    // The link's target is relative to the folder it lies in, so it leads to the fifo made above.
    ASSERT_EQ(symlink("fifo.avi", PathFor("link-to-fifo.avi").c_str()), 0);
    for (const std::string& path : {PathFor("fifo.avi"), PathFor("folder.avi"), PathFor("link-to-fifo.avi"),
                                    std::string("/dev/null")}) {
        PAVIFILE file = 77;
        EXPECT_EQ(AVIFileOpen(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_FILEOPEN) << path;
        EXPECT_EQ(file, 0);
    }
    // A refused open must not leave an unfinished movie in the folder.
    EXPECT_EQ(UnfinishedMoviesIn(folder_.path()), QStringList{});
    struct stat st {};
    // lstat looks at the name itself without following links: the fifo must still be there and not
    // have been replaced by a file.
    ASSERT_EQ(lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// The disk is full just when the file completes (index, header counts): the release that
// completes it says so, whichever handle goes last; the others count down as usual.
TEST_F(VideoLibraryTest, ReleaseThatCompletesTheFileReportsAFailureToComplete) {
    // The values serve as indexes into the handles array below, so both must keep the order plain,
    // compressed, file.
    enum Handle { Plain, Compressed, File };
    // The two arrays go together: results[i] is what the release of releases[i] must return.
    struct Order {
        const char* name;
        Handle releases[3];
        int32_t results[3];
    };
    // A stream keeps its file open and the compressed stream keeps the plain one. Releasing the
    // file first therefore returns 1, and so does the plain stream while the compressed one lives.
    // The failure shows only in the third release, when nothing holds the file any more.
    const Order orders[] = {
        {"the command's order", {Plain, Compressed, File}, {1, 0, AVIERR_FILEWRITE}},
        {"file first, plain stream last", {File, Compressed, Plain}, {1, 0, AVIERR_FILEWRITE}},
        {"file first, compressed stream last", {File, Plain, Compressed}, {1, 1, AVIERR_FILEWRITE}},
    };
    const TestBitmap frame = MakeTestBitmap(160, 120, 0);
    for (const char* handler : {"DIB ", "XVID"}) {
        for (const Order& order : orders) {
            const std::string path = PathFor("completing.avi");
            MovieSession s(path);
            ASSERT_EQ(s.Open(), 0);
            ASSERT_EQ(s.CreateStream(frame), 0);
            s.UseOptions(OptionsFor(MakeFourCC(handler)));
            ASSERT_EQ(s.MakeCompressed(), 0);
            ASSERT_EQ(s.SetFormat(frame), 0);
            for (int p = 0; p < 3; ++p)
                ASSERT_EQ(s.Write(p, frame), 0);
            const PAVISTREAM handles[3] = {s.plain, s.compressed, s.file};
            // From here the loop owns the releases; the session is left with nothing to release
            // again.
            s.plain = s.compressed = s.file = 0;
            {
                // The limit is the unfinished movie's present size, measured after the three
                // writes: what is there stays, but completing the file cannot make it any longer.
                FileSizeLimit full(static_cast<rlim_t>(
                    QFileInfo(UnfinishedMovieIn(QFileInfo(QString::fromStdString(path)).path())).size()));
                for (int i = 0; i < 3; ++i) {
                    // Files and streams have separate release calls, so the kind in the table
                    // picks the call as well as the handle.
                    const PAVISTREAM h = handles[order.releases[i]];
                    const int32_t result =
                        order.releases[i] == File ? AVIFileRelease(h) : AVIStreamRelease(h);
                    EXPECT_EQ(result, order.results[i]) << handler << ", " << order.name << ", release " << i;
                }
            }
            // The limit is lifted by now. The three frames were written before it, so they must
            // still be found although completing the file failed.
            EXPECT_EQ(LayoutOf(path).frames.size(), 3u)
                << handler << ", " << order.name << ": still walkable";
            QFile::remove(QString::fromStdString(path));
        }
    }
}

TEST(FourCCAndRect, CallsBehaveAsTheCommandExpects) {
    // The first letter goes into the lowest byte: 'v' is 0x76, the last two digits.
    EXPECT_EQ(mmioStringToFOURCCA("vids", 0), 0x73646976u);
    // Short text is filled up with spaces, longer text is cut after four letters, and null gives
    // 0.
    EXPECT_EQ(mmioStringToFOURCCA("ab", 0), MakeFourCC('a', 'b', ' ', ' '));
    EXPECT_EQ(mmioStringToFOURCCA("mjpgx", MMIO_TOUPPER), MakeFourCC("MJPG"));
    EXPECT_EQ(mmioStringToFOURCCA(nullptr, 0), 0u);
    // Starts with 9 in each field, so the zeros below must have been written by the call.
    RECT r{9, 9, 9, 9};
    EXPECT_EQ(SetRect(&r, 0, 0, 640, 480), 1);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 640);
    EXPECT_EQ(r.bottom, 480);
    EXPECT_EQ(SetRect(nullptr, 0, 0, 1, 1), 0);
}

} // namespace
