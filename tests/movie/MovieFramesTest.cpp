// SPDX-License-Identifier: GPL-3.0-or-later
// Which pictures become which frames, and what the window shows while they are written.
#include "movie/MovieFixture.h"

#include "video/Compressors.h"
#include "support/TestJpeg.h"
#include "window/CheckList.h"
#include "window/FolderList.h"
#include "window/PreviewScrollBar.h"

#include "support/WindowChecks.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using MovieFramesTest = MovieFixture;

// For runs that reach their end: on top of the shared check of the restored window, lblFouteHB
// must read 0.
void ExpectRestoredAfterFinishing(fMain& w) {
    ExpectWindowRestored(w);
    EXPECT_EQ(w.lblFouteHB->text(), "0");
}

// The loop walks from entry 9 down to entry 0 and writes the marked ones, so the frames come from
// entries 7, 5 and 2. Positions in the texts are entry numbers, not counts of frames written.
TEST_F(MovieFramesTest, ReverseOrderWritesMarkedEntriesBackwardsAndPreviewsEveryFifthPosition) {
    const QStringList pictures = MakePictures("pics", 10);
    fMain& w = StartWithList("pics", pictures, {2, 5, 7});
    w.chkReverse->setChecked(true);
    const QString movie = ScriptMovie("reverse.avi");
    MovieObserver observer(w);

    w.cmdWriteAVI_Click();

    const QString base = w.CaptionBase;
    // A previewed position shows the plain caption instead of its number: entry 7 gives "Frame 7",
    // entry 5 gives the base text, entry 2 gives "Frame 2", and the last base text is the caption
    // put back at the end.
    EXPECT_EQ(Std(observer.captions), Std(QStringList({base + " Press Esc to cancel movie creation",
                                                       "Frame 7", base, "Frame 2", base})));
    // Position 0 is a multiple of five too, but its entry is unmarked, so no preview is made
    // there.
    EXPECT_EQ(observer.previewPositions, std::vector<int>{5});
    // The last yield, which takes what the user did while the file was completed, finds the end
    // texts.
    EXPECT_EQ(Std(observer.statuses.mid(1)),
              Std(QStringList({"Frame number 7 saved to video", "Frame number 5 saved to video",
                               "Frame number 2 saved to video", ""})));
    // The first text recorded is left out, so the comparison starts with the first frame. The
    // total of 10 is the length of the list, not the three marked entries.
    EXPECT_EQ(Std(observer.progress.mid(1)),
              Std(QStringList({"Creating movie frame 7 of 10", "Creating movie frame 5 of 10",
                               "Creating movie frame 2 of 10", "AVI is ready"})));
    EXPECT_EQ(Std(shell.opened), Std(QStringList{movie}));
    EXPECT_EQ(w.lblStatus->text(), "");
    EXPECT_EQ(w.lblPreview->text(), "AVI is ready");
    EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
    ExpectRestoredAfterFinishing(w);
    // The run reads the marks and must leave them as the user set them.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(w.lstDIBList->Selected(i), i == 2 || i == 5 || i == 7) << i;

    const ProbedMovie probe = ProbeOf(movie.toStdString());
    EXPECT_EQ(probe.video.codecName, "rawvideo");
    EXPECT_EQ(probe.video.frameRate, "15/1");
    EXPECT_EQ(probe.video.width, 32);
    EXPECT_EQ(probe.video.height, 24);
    // Unmarked entries take no time in the movie: entries 7, 5 and 2 stand at 0, 1 and 2 without
    // gaps. A marked picture of another size does leave a gap, as a later test shows.
    EXPECT_EQ(probe.framePts, (std::vector<int64_t>{0, 1, 2}));
    ExpectFrames(movie, {pictures[7], pictures[5], pictures[2]}, 32, 24);
}

// Same list, marks and order as the reverse test, so the differences come from the minimized
// window: entry 5 is now named in the caption, where the visible window previewed it under the
// base text. The frames written stay the same.
TEST_F(MovieFramesTest, MinimizedWindowNamesEveryPositionInTheCaptionAndLeavesThePreview) {
    const QStringList pictures = MakePictures("pics", 10);
    fMain& w = StartWithList("pics", pictures, {2, 5, 7});
    w.chkReverse->setChecked(true);
    w.showMinimized();
    ASSERT_TRUE(w.isMinimized());
    const QString movie = ScriptMovie("minimized.avi");
    MovieObserver observer(w);

    w.cmdWriteAVI_Click();

    const QString base = w.CaptionBase;
    EXPECT_EQ(Std(observer.captions), Std(QStringList({base + " Press Esc to cancel movie creation",
                                                       "Frame 7", "Frame 5", "Frame 2", base})));
    EXPECT_TRUE(observer.previewPositions.empty());
    EXPECT_EQ(Std(shell.opened), Std(QStringList{movie}));
    ExpectFrames(movie, {pictures[7], pictures[5], pictures[2]}, 32, 24);
}

// With seven marked entries the multiples of five are 0 and 5, so these two are previewed and the
// other five are named in the caption.
TEST_F(MovieFramesTest, ForwardOrderWritesEveryMarkedEntryWithTheForwardTexts) {
    const QStringList pictures = MakePictures("pics", 7);
    fMain& w = StartWithList("pics", pictures);
    const QString movie = ScriptMovie("forward.avi");
    MovieObserver observer(w);

    w.cmdWriteAVI_Click();

    QStringList statuses, progress;
    // Positions count from 0, so the last progress text reads "Creating movie frame 6 of 7".
    for (int p = 0; p < 7; ++p) {
        statuses << QStringLiteral("Esc=cancel.  Frame %1 saved.").arg(p);
        progress << QStringLiteral("Creating movie frame %1 of 7").arg(p);
    }
    statuses << "";
    progress << "AVI is ready";
    EXPECT_EQ(Std(observer.statuses.mid(1)), Std(statuses));
    EXPECT_EQ(Std(observer.progress.mid(1)), Std(progress));
    EXPECT_EQ(observer.previewPositions, (std::vector<int>{0, 5}));
    const QString base = w.CaptionBase;
    // "Frame 0" and "Frame 5" are absent because those positions are previewed under the base
    // caption; the base text at the very end is the restored caption.
    EXPECT_EQ(Std(observer.captions),
              Std(QStringList({base + " Press Esc to cancel movie creation", base, "Frame 1", "Frame 2",
                               "Frame 3", "Frame 4", base, "Frame 6", base})));
    ExpectRestoredAfterFinishing(w);
    ExpectFrames(movie, pictures, 32, 24);
    const AviLayout layout = LayoutOf(movie.toStdString());
    ASSERT_EQ(layout.streamHeaders.size(), 1u);
    // 32 pixels of 3 bytes make rows of 96 bytes, already a multiple of four, so no row padding
    // adds to the 2304 bytes.
    EXPECT_EQ(layout.streamHeaders[0].suggestedBufferSize, 32u * 3 * 24) << "one uncompressed frame";
    EXPECT_EQ(layout.streamHeaders[0].frame[2], 32);
    EXPECT_EQ(layout.streamHeaders[0].frame[3], 24);
}

// The list has pictures, so the first one still gives the stream its format although nothing is
// marked. The run counts as finished: the file is completed with one stream of length 0 and
// opened. An empty list, tested next, ends differently.
TEST_F(MovieFramesTest, NoEntryMarkedCompletesAMovieWithoutFrames) {
    const QStringList pictures = MakePictures("pics", 4);
    fMain& w = StartWithList("pics", pictures, {});
    const QString movie = ScriptMovie("empty.avi");

    w.cmdWriteAVI_Click();

    EXPECT_EQ(Std(shell.opened), Std(QStringList{movie}));
    EXPECT_EQ(w.lblStatus->text(), "");
    EXPECT_EQ(w.lblPreview->text(), "AVI is ready");
    EXPECT_TRUE(messages.shown.empty());
    ExpectRestoredAfterFinishing(w);
    const AviLayout layout = LayoutOf(movie.toStdString());
    EXPECT_TRUE(layout.frames.empty());
    ASSERT_EQ(layout.streamHeaders.size(), 1u);
    EXPECT_EQ(layout.streamHeaders[0].length, 0u);
}

TEST_F(MovieFramesTest, EmptyListCreatesTheFileWritesNoFrameAndSaysWhy) {
    const QStringList pictures = MakePictures("pics", 3);
    MakePictures("other", 2);
    fMain& w = StartWithList("pics", pictures);
    // A new folder empties the list but leaves Create Movie enabled.
    w.Dirlist->SetPath(Root() + "/other");
    // Both conditions are needed for the click to reach the case under test: a filled list would
    // make a movie, and a disabled button would mean that the user cannot get here.
    ASSERT_EQ(w.lstDIBList->ListCount(), 0);
    ASSERT_TRUE(w.cmdWriteAVI->isEnabled());
    const QString movie = WorkFolder() + "/nothing.avi";
    // Just the save dialog gets an answer here; the run must end before the compression dialog is
    // offered anything.
    fileDialogs.Answer(movie);

    w.cmdWriteAVI_Click();

    EXPECT_FALSE(QFile::exists(movie))
        << "created by the open call, removed at its release: it never got a header";
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(compression.offers.empty()) << "no first bitmap, no stream to compress";
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_EQ(w.lblStatus->text(), "Movie stopped: there are no pictures in the list");
    EXPECT_FALSE(w.Busy);
    EXPECT_TRUE(w.cmdWriteAVI->isEnabled());
    // The window's file handle must be back at 0 after the release, also on this early way out.
    EXPECT_EQ(w.AviFile, 0);
}

// The first picture sets the size to 32 x 24. Entries 1 and 3 miss it by a single row or column,
// which is enough to leave them out; they are neither scaled nor cropped.
TEST_F(MovieFramesTest, PictureOfAnotherSizeLeavesItsPositionEmpty) {
    const QString folder = MakeFolder("pics");
    const QStringList pictures = {
        AddPicture(folder, "IMG_0001.jpg", 32, 24, 1), AddPicture(folder, "IMG_0002.jpg", 32, 25, 2),
        AddPicture(folder, "IMG_0003.jpg", 32, 24, 3), AddPicture(folder, "IMG_0004.jpg", 31, 24, 4),
        AddPicture(folder, "IMG_0005.jpg", 32, 24, 5)};
    fMain& w = StartWithList("pics", pictures);
    const QString movie = ScriptMovie("sizes.avi");
    MovieObserver observer(w);

    w.cmdWriteAVI_Click();

    EXPECT_EQ(w.lblFouteHB->text(), "0");
    // Skipped positions report no saved frame, so the texts jump from 0 to 2 to 4.
    EXPECT_EQ(Std(observer.statuses.mid(1)),
              Std(QStringList({"Esc=cancel.  Frame 0 saved.", "Esc=cancel.  Frame 2 saved.",
                               "Esc=cancel.  Frame 4 saved.", ""})));
    const uint32_t frameBytes = 32 * 3 * 24;
    // A chunk of length 0 stands for each left-out picture and keeps its time slot. The pictures
    // after it are not moved forward, which is why the probe finds frames at 0, 2 and 4.
    EXPECT_EQ(ChunkSizes(movie), (std::vector<uint32_t>{frameBytes, 0, frameBytes, 0, frameBytes}));
    EXPECT_EQ(ProbeOf(movie.toStdString()).framePts, (std::vector<int64_t>{0, 2, 4}));
    ExpectFrames(movie, {pictures[0], pictures[2], pictures[4]}, 32, 24);
    EXPECT_EQ(Std(shell.opened), Std(QStringList{movie}));
    EXPECT_EQ(w.lblStatus->toolTip().toStdString(),
              "Not in the movie as themselves:\n"
              "'IMG_0002.jpg' is left out: another size than the first (32 x 25, not 32 x 24)\n"
              "'IMG_0004.jpg' is left out: another size than the first (31 x 24, not 32 x 24)");
}

// Entry 0 fixes the size at 40 x 30 although it is unmarked and, in reverse order, comes last. The
// marked entries 2 and 1 are both 32 x 24, so neither fits and the movie ends up without frames,
// yet it is completed and opened.
TEST_F(MovieFramesTest, UnmarkedFirstEntryOfAnotherSizeStillFixesTheFrameSize) {
    const QString folder = MakeFolder("pics");
    const QStringList pictures = {AddPicture(folder, "IMG_0001.jpg", 40, 30, 1),
                                  AddPicture(folder, "IMG_0002.jpg", 32, 24, 2),
                                  AddPicture(folder, "IMG_0003.jpg", 32, 24, 3)};
    fMain& w = StartWithList("pics", pictures, {1, 2});
    w.chkReverse->setChecked(true);
    const QString movie = ScriptMovie("firstsize.avi");

    w.cmdWriteAVI_Click();

    // In the test before, the empty chunks lie between written frames; here no frame follows the
    // left-out pictures, so not even empty chunks appear.
    EXPECT_TRUE(ChunkSizes(movie).empty()) << "positions exist only up to the last frame written";
    const AviLayout layout = LayoutOf(movie.toStdString());
    ASSERT_EQ(layout.streamFormats.size(), 1u);
    EXPECT_EQ(layout.streamFormats[0].width, 40);
    EXPECT_EQ(layout.streamFormats[0].height, 30);
    EXPECT_EQ(Std(shell.opened), Std(QStringList{movie}));
    EXPECT_EQ(w.lblFouteHB->text(), "0");
}

// A picture that cannot be decoded is treated unlike one of another size: its position gets a copy
// of the frame before it instead of an empty chunk, and the tooltip gives the decoder's reason.
TEST_F(MovieFramesTest, UndecodableMarkedPictureRepeatsThePreviousFrame) {
    struct Case {
        const char* what;
        std::function<void(const QString&)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"text named .jpg", [](const QString& path) { WriteTextAsJpg(path); }, "not a JPEG"},
        {"truncated JPEG", [](const QString& path) { WriteTruncatedJpeg(path, 32, 24); }, "truncated"},
        {"JPEG without its tables",
         [](const QString& path) { WriteBytes(path, WithoutQuantisationTables(MakeTestJpeg(32, 24, 3))); },
         "damaged (Quantization table 0x00 was not defined)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The name serves as folder and file name, so blanks and dots are replaced: "text named
        // .jpg" becomes "text_named__jpg".
        const QString name = QString::fromLatin1(c.what).replace(' ', '_').replace('.', '_');
        const QStringList pictures = MakePictures(name, 4);
        fMain& w = StartWithList(name, pictures);
        // The file is spoiled after the window has listed it, so entry 2 is still in the list and
        // marked when the movie comes to read it.
        c.spoil(pictures[2]);
        const QString movie = ScriptMovie(name + ".avi");

        w.cmdWriteAVI_Click();

        EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
        // Entry 1 appears twice and entry 3 keeps its position 3, so the movie has four frames for
        // four marked entries.
        ExpectFrames(movie, {pictures[0], pictures[1], pictures[1], pictures[3]}, 32, 24);
        EXPECT_EQ(w.lblStatus->toolTip().toStdString(),
                  std::string("Not in the movie as themselves:\n'IMG_0003.jpg' does not decode (") + c.reason +
                      "); its frame repeats the one before it");
        EXPECT_EQ(shell.opened.size(), 1);
        // The record of opened files outlives the case; without clearing it the count of 1 would
        // fail from the second case on.
        shell.opened.clear();
    }
}

// Entry 5 would be previewed as a multiple of five. Its frame repeats entry 4, but that copy is
// not shown as a preview, so position 0 remains the one preview.
TEST_F(MovieFramesTest, UndecodablePictureAtAPreviewPositionLeavesThePreview) {
    const QStringList pictures = MakePictures("pics", 7);
    fMain& w = StartWithList("pics", pictures);
    WriteTextAsJpg(pictures[5]);
    const QString movie = ScriptMovie("preview.avi");
    MovieObserver observer(w);

    w.cmdWriteAVI_Click();

    EXPECT_EQ(observer.previewPositions, std::vector<int>{0});
    ExpectFrames(movie,
                 {pictures[0], pictures[1], pictures[2], pictures[3], pictures[4], pictures[4], pictures[6]},
                 32, 24);
}

// The handler is turned into a four-character code, so it needs exactly four characters; "DIB "
// therefore keeps its trailing blank.
struct CompressorCase {
    const char* handler;
    const char* codecName;
    double maxMeanError; // 0: lossless
};

class MovieCompressorTest : public MovieFixture, public ::testing::WithParamInterface<CompressorCase> {};

// Runs once per compressor and skips those that this machine lacks. It checks the codec, the rate
// and the frame count, then compares the decoded pixels with the source pictures.
TEST_P(MovieCompressorTest, ThreeFramesAtTheChosenRate) {
    const CompressorCase c = GetParam();
    const uint32_t handler = vfw::MakeFourCC(c.handler);
    if (vfw::FindCompressor(handler) == nullptr) GTEST_SKIP() << c.handler << " not available";
    // An odd size, as cameras' cropped pictures can have.
    const QStringList pictures = MakePictures("pics", 3, 65, 49);
    fMain& w = StartWithList("pics", pictures);
    w.txtFPS->setText("24");
    const QString movie = ScriptMovie("compressed.avi", handler);

    w.cmdWriteAVI_Click();

    EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
    // Stops here if the movie was not finished and opened, since the steps below read the file.
    ASSERT_EQ(shell.opened, QStringList{movie});
    const ProbedMovie probe = ProbeOf(movie.toStdString());
    EXPECT_EQ(probe.video.codecName, c.codecName);
    EXPECT_EQ(probe.video.frameRate, "24/1");
    EXPECT_EQ(probe.video.readFrames, 3);
    const int width = probe.video.width;
    const int height = probe.video.height;
    // A codec may store the odd 65 x 49 picture in a larger frame, so these are lower limits. The
    // comparison gets both the stream's size and the picture's.
    EXPECT_GE(width, 65);
    EXPECT_GE(height, 49);
    const QByteArray decoded = DecodedOf(movie.toStdString());
    for (int i = 0; i < 3; ++i) {
        const double error = MeanFrameError(decoded, static_cast<size_t>(i), width, height,
                                            UprightPixels(pictures[i]), 65, 49);
        // For the lossless codecs the limit is 0, so the pixels must match exactly; MJPG, XVID and
        // H264 may differ by a mean of up to 8.
        EXPECT_LE(error, c.maxMeanError) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Compressors, MovieCompressorTest,
    ::testing::Values(CompressorCase{"DIB ", "rawvideo", 0}, CompressorCase{"MJPG", "mjpeg", 8},
                      CompressorCase{"XVID", "mpeg4", 8}, CompressorCase{"H264", "h264", 8},
                      CompressorCase{"FFV1", "ffv1", 0}, CompressorCase{"HFYU", "huffyuv", 0}),
    [](const auto& info) {
        // GoogleTest does not accept a blank in a parameter name, so "DIB " loses its blank here.
        std::string name = info.param.handler;
        return name == "DIB " ? std::string("DIB") : name;
    });

} // namespace
