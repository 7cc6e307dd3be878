// SPDX-License-Identifier: GPL-3.0-or-later
// Reference counting, completion on the last release, the cancelled movie completed by
// AVIFileExit, and the library staying usable after every exit.
#include "video/Compressors.h"
#include "support/UnfinishedMovie.h"
#include "video/MovieChecks.h"
#include "video/MovieSession.h"

#include <QFileInfo>
#include <functional>

namespace {

using vfw::AVIERR_BADHANDLE;

// A movie set up up to its format, with `frames` frames written.
void StartMovie(MovieSession& s, const char* handler, int frames) {
    // The calls depend on each other in this order: the compressed stream is made from the plain
    // one and the options, and frames follow the format. Positions run from 0, so a caller's next
    // free position is `frames`. A failed assertion returns from this helper only, and the calling
    // test goes on.
    const TestBitmap first = MakeTestBitmap(40, 30, 0);
    ASSERT_EQ(s.Open(), 0);
    ASSERT_EQ(s.CreateStream(first), 0);
    s.UseOptions(OptionsFor(vfw::MakeFourCC(handler)));
    ASSERT_EQ(s.MakeCompressed(), 0);
    ASSERT_EQ(s.SetFormat(first), 0);
    for (int p = 0; p < frames; ++p)
        ASSERT_EQ(s.Write(p, MakeTestBitmap(40, 30, p)), 0);
}

TEST_F(VideoLibraryTest, ReleasesInTheCommandsOrderCompleteTheFileOnTheLast) {
    const std::string path = PathFor("order.avi");
    MovieSession s(path);
    StartMovie(s, "XVID", 3);
    // Releases return the references that are left. The compressed stream holds the plain one,
    // which holds the file, so this count stays at 1.
    EXPECT_EQ(AVIStreamRelease(s.plain), 1) << "the compressed stream still holds it";
    EXPECT_EQ(AVIStreamRelease(s.compressed), 0);
    std::string error;
    AviLayout unfinished;
    // Passes if the layout cannot be read at all, and also if it can be read but has no index
    // entries.
    EXPECT_FALSE(ReadAviLayout(path, unfinished, error) && !unfinished.index.empty())
        << "the file is still open: no index yet";
    EXPECT_EQ(AVIFileRelease(s.file), 0);
    // Cleared handles leave the session nothing to release a second time.
    s.plain = s.compressed = s.file = 0;
    EXPECT_EQ(ProbeOf(path).video.readFrames, 3);
    EXPECT_EQ(LayoutOf(path).index.size(), 3u);
}

TEST_F(VideoLibraryTest, FileReleasedFirstCompletesWithTheLastStream) {
    const std::string path = PathFor("file-first.avi");
    MovieSession s(path);
    StartMovie(s, "DIB ", 2);
    // The result is 1 although two streams are open, because the compressed stream holds the file
    // only through the plain one.
    EXPECT_EQ(AVIFileRelease(s.file), 1) << "the plain stream holds the file";
    s.file = 0;
    // Released in this order both streams return 0: once the compressed one is gone, nothing but
    // the caller holds the plain one.
    EXPECT_EQ(AVIStreamRelease(s.compressed), 0);
    EXPECT_EQ(AVIStreamRelease(s.plain), 0);
    s.plain = s.compressed = 0;
    EXPECT_EQ(ProbeOf(path).video.readFrames, 2);
}

// The parameter is the handler's four characters, with the trailing space of "DIB " included.
class CancelledMovieTest : public VideoLibraryTest, public ::testing::WithParamInterface<const char*> {};

// The Esc handler releases the file while the loop still holds both streams and may write once
// more; the streams are never released and AVIFileExit has to finish the movie.
TEST_P(CancelledMovieTest, ExitCompletesAPlayableMovieWithEveryFrameWritten) {
    const char* handler = GetParam();
    if (vfw::FindCompressor(vfw::MakeFourCC(handler)) == nullptr) GTEST_SKIP();
    const std::string path = PathFor("cancelled.avi");
    MovieSession s(path);
    StartMovie(s, handler, 4);
    EXPECT_EQ(AVIFileRelease(s.file), 1);
    EXPECT_EQ(s.Write(4, MakeTestBitmap(40, 30, 4)), 0) << "the held stream stays writable";
    AVIFileExit();

    const ProbedMovie probe = ProbeOf(path);
    EXPECT_EQ(probe.streamCount, 1);
    // Four frames came from StartMovie and one was written after the file's release.
    EXPECT_EQ(probe.video.readFrames, 5);
    EXPECT_EQ(LayoutOf(path).index.size(), 5u);

    // Everything the exit completed is gone for good.
    const TestBitmap frame = MakeTestBitmap(40, 30, 5);
    // The session still has its old handle numbers here, on purpose: each call must refuse them,
    // including the file handle that was already released before the exit.
    EXPECT_EQ(s.Write(5, frame), AVIERR_BADHANDLE);
    EXPECT_EQ(s.SetFormat(frame), AVIERR_BADHANDLE);
    EXPECT_EQ(AVIStreamRelease(s.compressed), AVIERR_BADHANDLE);
    EXPECT_EQ(AVIStreamRelease(s.plain), AVIERR_BADHANDLE);
    EXPECT_EQ(AVIFileRelease(s.file), AVIERR_BADHANDLE);
    s.plain = s.compressed = s.file = 0;
}

INSTANTIATE_TEST_SUITE_P(Compressors, CancelledMovieTest, ::testing::Values("DIB ", "XVID", "H264", "HFYU"),
                         [](const auto& info) {
                             return std::string(info.param, 4) == "DIB " ? std::string("DIB")
                                                                         : std::string(info.param);
                         });

TEST_F(VideoLibraryTest, MoviesAfterExitWorkWithoutAnotherInit) {
    // The first movie is left for the exit to complete, while the other two are already finished
    // when it is called. The second also changes the compressor, so one round's settings must not
    // carry into the next.
    for (int movie = 0; movie < 3; ++movie) {
        const std::string path = PathFor("again" + std::to_string(movie) + ".avi");
        {
            MovieSession s(path);
            StartMovie(s, movie == 1 ? "MJPG" : "DIB ", 2);
            if (movie == 0) {
                // Cancelled: file released, streams kept until the exit.
                AVIFileRelease(s.file);
                // Without this the session would release the streams at the end of the block, and
                // the exit would have nothing left to complete.
                s.plain = s.compressed = s.file = 0;
            }
        }
        AVIFileExit();
        EXPECT_EQ(ProbeOf(path).video.readFrames, 2) << "movie " << movie;
    }
}

TEST_F(VideoLibraryTest, AReleasedHandleIsStale) {
    const std::string path = PathFor("stale.avi");
    MovieSession s(path);
    StartMovie(s, "DIB ", 1);
    EXPECT_EQ(AVIStreamRelease(s.plain), 1);
    // The plain stream itself is still alive, held by the compressed one, but the caller has given
    // up its handle. A handle goes stale with its own release, not with the end of the object.
    EXPECT_EQ(AVIStreamRelease(s.plain), AVIERR_BADHANDLE) << "released twice";
    const TestBitmap frame = MakeTestBitmap(40, 30, 1);
    EXPECT_EQ(AVIStreamWrite(s.plain, 1, 1, frame.bits.data(), static_cast<int32_t>(frame.bits.size()), 0,
                             nullptr, nullptr),
              AVIERR_BADHANDLE);
    EXPECT_EQ(AVIFileRelease(s.file), 1);
    EXPECT_EQ(AVIFileRelease(s.file), AVIERR_BADHANDLE) << "released twice";
    PAVISTREAM another = 0;
    AVI_STREAM_INFO info{};
    info.fccType = vfw::StreamTypeVideo;
    info.dwRate = info.dwScale = 1;
    EXPECT_EQ(AVIFileCreateStreamA(s.file, &another, &info), AVIERR_BADHANDLE);
    // Position 1 follows the single frame from StartMovie. The refused write to the same position
    // above must leave no trace, so the movie ends with two frames.
    EXPECT_EQ(s.Write(1, frame), 0) << "the compressed stream, still held, writes on";
    EXPECT_EQ(AVIStreamRelease(s.compressed), 0);
    s.plain = s.compressed = s.file = 0;
    EXPECT_EQ(ProbeOf(path).video.readFrames, 2);
}

TEST_F(VideoLibraryTest, BadHandlesAreRefusedByEveryCall) {
    MovieSession s(PathFor("real.avi"));
    // No frames are needed, only live handles to mix in among the bad ones.
    StartMovie(s, "DIB ", 0);
    const TestBitmap frame = MakeTestBitmap(40, 30, 0);
    AVI_STREAM_INFO info{};
    info.fccType = vfw::StreamTypeVideo;
    info.dwRate = info.dwScale = 1;
    AVI_SAVE_OPTIONS options = OptionsFor(vfw::FullFramesHandler);
    // 0, made-up numbers, and a file handle where a stream belongs and the other way round.
    for (int32_t bad : {0, -1, 12345, 0x7FFFFFFF, s.file}) {
        // Any value but 0 would do: it shows that a refused call sets the output handle to 0
        // rather than leaving it alone.
        PAVISTREAM out = 77;
        EXPECT_EQ(AVIMakeCompressedStream(&out, bad, &options, nullptr), AVIERR_BADHANDLE) << bad;
        EXPECT_EQ(out, 0);
        EXPECT_EQ(AVIStreamSetFormat(bad, 0, frame.info.data(), 40), AVIERR_BADHANDLE) << bad;
        EXPECT_EQ(AVIStreamWrite(bad, 0, 1, frame.bits.data(), static_cast<int32_t>(frame.bits.size()), 0,
                                 nullptr, nullptr),
                  AVIERR_BADHANDLE)
            << bad;
        EXPECT_EQ(AVIStreamRelease(bad), AVIERR_BADHANDLE) << bad;
    }
    // Here the live handles are the two streams, which must not pass for files.
    for (int32_t bad : {0, -1, 12345, s.plain, s.compressed}) {
        PAVISTREAM out = 77;
        EXPECT_EQ(AVIFileCreateStreamA(bad, &out, &info), AVIERR_BADHANDLE) << bad;
        EXPECT_EQ(out, 0);
        EXPECT_EQ(AVIFileRelease(bad), AVIERR_BADHANDLE) << bad;
    }
}

TEST_F(VideoLibraryTest, MovieWithoutFramesIsComplete) {
    const std::string path = PathFor("empty.avi");
    {
        MovieSession s(path);
        // The format is set although no frame follows, and that is enough for a valid movie with
        // one stream. The next test gives up earlier and must leave no file.
        StartMovie(s, "H264", 0);
    }
    const ProbedMovie probe = ProbeOf(path);
    EXPECT_EQ(probe.streamCount, 1);
    EXPECT_EQ(probe.video.readFrames, 0);
    EXPECT_EQ(LayoutOf(path).mainHeader.streams, 1u);
}

// Files that never got a header: the movie command gave up before its first frame. Nothing of
// them is left once released, by the command's releases or by the exit call, and whatever had the
// movie's name (the user's own file, also one put there meanwhile) stays as it was.
TEST_F(VideoLibraryTest, AMovieGivenUpBeforeItsHeaderLeavesTheNameAsItWas) {
    // Each giveUp starts with the file just opened and must itself let go of everything it holds,
    // since the handles are cleared after it without a release.
    struct Case {
        const char* name;
        std::function<void(MovieSession&)> giveUp;
    };
    const TestBitmap first = MakeTestBitmap(8, 8, 0);
    const Case cases[] = {
        {"cancelled compression dialog",
         [&](MovieSession& s) {
             ScriptedOwnerWindow owner;
             // The dialog is answered with a cancel, so no compressed stream is made and the plain
             // one's release returns 0 at once.
             owner.dialog.confirm = false;
             ASSERT_EQ(s.CreateStream(first), 0);
             EXPECT_EQ(s.ChooseCompressor(owner), 0);
             EXPECT_EQ(AVIStreamRelease(s.plain), 0);
             EXPECT_EQ(AVIFileRelease(s.file), 0);
         }},
        {"refused format",
         [&](MovieSession& s) {
             // JPEG stores width in 16 bits, at most 65535, so 70000 cannot be encoded. The
             // refusal comes with the format, after the compressed stream was made, which is why
             // the plain stream's release returns 1.
             const TestBitmap tooWide = MakeTestBitmap(70000, 1, 0);
             ASSERT_EQ(s.CreateStream(tooWide), 0);
             s.UseOptions(OptionsFor(vfw::MakeFourCC("MJPG")));
             ASSERT_EQ(s.MakeCompressed(), 0);
             EXPECT_NE(s.SetFormat(tooWide), 0);
             EXPECT_EQ(AVIStreamRelease(s.plain), 1);
             EXPECT_EQ(AVIStreamRelease(s.compressed), 0);
             EXPECT_EQ(AVIFileRelease(s.file), 0);
         }},
        {"no first bitmap", [&](MovieSession& s) { EXPECT_EQ(AVIFileRelease(s.file), 0); }},
        {"completed by the exit call",
         [&](MovieSession& s) {
             // Nothing is released here: the exit has to drop both the stream and the file.
             ASSERT_EQ(s.CreateStream(first), 0);
             AVIFileExit();
         }},
    };
    const QString folder = folder_.path();
    const QString path = folder + "/given-up.avi";
    for (const Case& c : cases) {
        // The text is both the situation and the content of the user's file; empty means that no
        // file has the name. Four cases in three situations make twelve runs.
        for (const char* before : {"", "the user's own file", "made meanwhile"}) {
            SCOPED_TRACE(std::string(c.name) + " / " + before);
            // Clears what the previous run left, or the empty situation would find a file there.
            QFile::remove(path);
            auto writeUsersFile = [&] {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(before);
            };
            if (std::string(before) == "the user's own file") writeUsersFile();
            MovieSession s(path.toStdString());
            ASSERT_EQ(s.Open(), 0);
            EXPECT_EQ(UnfinishedMoviesIn(folder).size(), 1) << "written under a name of its own";
            // This file appears after the open, so the library cannot have seen it when the movie
            // began.
            if (std::string(before) == "made meanwhile") writeUsersFile();
            c.giveUp(s);
            s.plain = s.compressed = s.file = 0;
            EXPECT_EQ(UnfinishedMoviesIn(folder), QStringList{});
            if (*before == '\0') {
                EXPECT_FALSE(QFileInfo::exists(path));
            } else {
                QFile kept(path);
                ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
                // Comparing the bytes, not just the existence, also catches a file that was
                // emptied or replaced.
                EXPECT_EQ(kept.readAll(), QByteArray(before));
            }
        }
    }
}

} // namespace
