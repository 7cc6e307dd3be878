// SPDX-License-Identifier: GPL-3.0-or-later
// MP4 movies from the window: the save dialog's second type, the compression dialog's offer for
// it, and the movies, forwards, backwards, with gaps, cancelled, closed and cut by a full disk.
#include "movie/MovieFixture.h"

#include "support/ScratchMount.h"
#include "support/YieldTicker.h"
#include "video/Compressors.h"
#include "video/Mp4Walker.h"
#include "window/CheckList.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>

namespace {

using MovieMp4Test = MovieFixture;

// The code's first character is in the lowest byte: 0x48 is 'H', then 0x32 '2', 0x36 '6' and 0x34
// '4'.
constexpr uint32_t H264 = 0x34363248; // "H264"
constexpr uint32_t Mpeg4 = 0x44495658; // "XVID"

// The tests below script H.264 as the compressor for their MP4 movies and skip themselves where it
// is not available.
bool HaveH264() {
    return vfw::FindCompressor(H264) != nullptr;
}

// The save dialog's answer: `name` in the work folder, with the type at `filterIndex` chosen.
QString Answer(ScriptedFileDialogs& dialogs, const QString& folder, const QString& name, int filterIndex) {
    FileDialogAnswer answer;
    answer.path = folder + '/' + name;
    // Types count from one: 1 is AVI and 2 is MP4.
    answer.filterIndex = filterIndex;
    dialogs.Confirm(answer);
    // This is the path as answered, without an ending that the window may add, so a caller that
    // answers a bare name has to work out the written path itself.
    return answer.path;
}

// Choosing the second type changes what the compression dialog offers and the closing text, while
// the save dialog itself still proposes an AVI name and ending.
TEST_F(MovieMp4Test, TheSaveDialogOffersMp4AfterAviAndAnMp4IsOfferedOnlyH264AndMpeg4) {
    if (!HaveH264()) GTEST_SKIP() << "no H.264 here";
    const QStringList pictures = MakePictures("pics", 3);
    fMain& w = StartWithList("pics", pictures);
    const QString movie = Answer(fileDialogs, WorkFolder(), "harbour.mp4", 2);
    compression.Answer(H264);

    w.cmdWriteAVI_Click();

    ASSERT_EQ(fileDialogs.requests.size(), 1u);
    const FileDialogRequest& asked = fileDialogs.requests[0];
    EXPECT_EQ(asked.title, "Choose a filename to save AVI to...");
    EXPECT_EQ(asked.fileName, "TimeLapse.avi") << "AVI stays the type proposed";
    EXPECT_EQ(asked.defaultExt, "avi");
    EXPECT_EQ(asked.filterDescriptions, (QStringList{"AVI Files", "MP4 movie (*.mp4)"}));
    EXPECT_EQ(asked.filterPatterns, (QStringList{"*.avi", "*.mp4"}));
    ASSERT_EQ(compression.offers.size(), 1u);
    std::vector<uint32_t> offered;
    for (const CompressorOffer& o : compression.offers[0])
        offered.push_back(o.fccHandler);
    // H264 comes first and MPEG-4 follows if it is available. Comparing whole lists checks the
    // order as well, and that no other compressor is offered for an MP4.
    std::vector<uint32_t> expected{H264};
    if (vfw::FindCompressor(Mpeg4) != nullptr) expected.push_back(Mpeg4);
    EXPECT_EQ(offered, expected);
    EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
    EXPECT_EQ(shell.opened, QStringList{movie});
    EXPECT_EQ(w.lblPreview->text(), "MP4 is ready");
    ExpectPlayableMp4(movie, pictures, {0, 1, 2}, 32, 24);
}

TEST_F(MovieMp4Test, TheNamesOwnEndingElseTheTypeChosenSaysWhatTheMovieIs) {
    if (!HaveH264()) GTEST_SKIP() << "no H.264 here";
    const QStringList pictures = MakePictures("pics", 2);
    fMain& w = StartWithList("pics", pictures);
    struct Case {
        const char* answered;
        int filterIndex;
        const char* written;
        bool mp4;
    };
    // An ending of .mp4 or .avi, in either case of letters for "typed.MP4", wins over the chosen
    // type. A bare name takes the type's ending, so "chosen" as type 2 becomes "chosen.mp4".
    // Another ending such as .mov is kept in the name, and the type chosen decides the contents.
    for (const Case& c : {Case{"typed.MP4", 1, "typed.MP4", true}, Case{"typed.avi", 2, "typed.avi", false},
                          Case{"chosen", 2, "chosen.mp4", true}, Case{"chosen", 1, "chosen.avi", false},
                          Case{"other.mov", 2, "other.mov", true}, Case{"other.mov", 1, "other.mov", false}}) {
        SCOPED_TRACE(std::string(c.answered) + " as type " + std::to_string(c.filterIndex));
        Answer(fileDialogs, WorkFolder(), c.answered, c.filterIndex);
        const QString movie = WorkFolder() + '/' + c.written;
        // Uncompressed frames are not among the offers for an MP4, so the answer has to follow the
        // kind of movie expected.
        compression.Answer(c.mp4 ? H264 : FullFrames);
        messages.shown.clear();
        w.cmdWriteAVI_Click();
        EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
        QFile file(movie);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(12);
        file.close();
        // The contents decide, not the name: an MP4 has "ftyp" at byte 4, after the box size, and
        // an AVI has "AVI " at byte 8, after "RIFF" and the file size.
        EXPECT_EQ(c.mp4 ? head.mid(4, 4) : head.mid(8, 4), c.mp4 ? QByteArray("ftyp") : QByteArray("AVI "));
        EXPECT_EQ(w.lblPreview->text(), c.mp4 ? "MP4 is ready" : "AVI is ready");
        // Two cases write other.mov; if the first file stayed, the second case could find it
        // instead of its own.
        QFile::remove(movie);
    }
}

// The lists frames and positions run in parallel: frames[i] is the entry shown at positions[i]. A
// position missing from the second list is a gap.
struct OrderCase {
    const char* name;
    bool reverse;
    std::vector<int> otherSize; // entries whose pictures have another size than entry 0's
    std::vector<int> unmarked;
    std::vector<int> frames;    // the entries that become frames, in the movie's order
    std::vector<int> positions; // where they stand
};

TEST_F(MovieMp4Test, ForwardsBackwardsAndWithGapsEveryReaderPlaysEveryFrameInItsTime) {
    if (!HaveH264()) GTEST_SKIP() << "no H.264 here";
    // In the second case entry 7 stands at 0, unmarked entry 6 takes no position, entry 5 has
    // another size and leaves 1 empty, 4 and 3 stand at 2 and 3, entry 2 leaves 4 empty, and 1 and
    // 0 stand at 5 and 6. In the third case the gap comes before the first frame, so the movie
    // starts at position 1. Entry 0 keeps the common size in each case because it fixes the frame
    // size.
    const OrderCase cases[] = {
        {"forwards", false, {}, {}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"backwards with gaps", true, {2, 5}, {6}, {7, 4, 3, 1, 0}, {0, 2, 3, 5, 6}},
        {"a gap first", true, {7}, {}, {6, 5, 4, 3, 2, 1, 0}, {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QSize> sizes(8, QSize(32, 24));
        for (int entry : c.otherSize)
            sizes[static_cast<size_t>(entry)] = QSize(40, 30);
        // The index of the case in the table gives it a folder and a movie of its own, pics-0 to
        // pics-2.
        const QString folder = QStringLiteral("pics-%1").arg(&c - cases);
        const QStringList pictures = MakePictures(folder, sizes);
        std::vector<int> marked;
        for (int i = 0; i < 8; ++i)
            if (std::find(c.unmarked.begin(), c.unmarked.end(), i) == c.unmarked.end()) marked.push_back(i);
        fMain& w = StartWithList(folder, pictures, marked);
        w.chkReverse->setChecked(c.reverse);
        const QString movie = Answer(fileDialogs, WorkFolder(), folder + ".mp4", 2);
        compression.Answer(H264);
        messages.shown.clear();

        w.cmdWriteAVI_Click();

        EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
        QStringList expected;
        for (int entry : c.frames)
            expected << pictures[entry];
        ExpectPlayableMp4(movie, expected, c.positions, 32, 24);
    }
}

// Both ways of stopping must leave a file that plays, and neither opens it. They differ in the
// position under way: Esc lets it finish, a close does not wait for it.
TEST_F(MovieMp4Test, EscOrACloseLeavesAPlayableMp4OfTheFramesWritten) {
    if (!HaveH264()) GTEST_SKIP() << "no H.264 here";
    const QStringList pictures = MakePictures("pics", 10);
    {
        fMain& w = StartWithList("pics", pictures);
        const QString movie = Answer(fileDialogs, WorkFolder(), "esc.mp4", 2);
        compression.Answer(H264);
        // Esc arrives at position 3, which is still written, so the movie holds the four frames 0
        // to 3.
        AtPosition esc(w, 3, [&] { PressEsc(w); });
        w.cmdWriteAVI_Click();
        ASSERT_TRUE(esc.done);
        EXPECT_TRUE(shell.opened.isEmpty());
        EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
        ExpectPlayableMp4(movie, pictures.mid(0, 4), {0, 1, 2, 3}, 32, 24);
    }
    {
        fMain& w = StartWithList("pics", pictures);
        const QString movie = Answer(fileDialogs, WorkFolder(), "closed.mp4", 2);
        compression.Answer(H264);
        AtPosition close(w, 5, [&] { w.close(); });
        w.cmdWriteAVI_Click();
        ASSERT_TRUE(close.done);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(shell.opened.isEmpty());
        // The close completes the file at once; the position under way may or may not be in it.
        const size_t written = Mp4FactsOf(movie.toStdString()).track.sizes.size();
        // Positions 0 to 4 were finished before the close at position 5, hence at least five
        // frames, or six if position 5 got in.
        ASSERT_GE(written, 5u);
        ASSERT_LE(written, 6u);
        const std::vector<int> positions = FirstPositions(written);
        ExpectPlayableMp4(movie, pictures.mid(0, static_cast<qsizetype>(written)), positions, 32, 24);
    }
}

// A hundred frames of about 300 bytes need some 30,000 bytes, while the volume has 16,384, so the
// disk fills up during the movie.
TEST_F(MovieMp4Test, ADiskThatFillsUpLeavesAPlayableMp4OfTheWholeFrames) {
    if (!HaveH264()) GTEST_SKIP() << "no H.264 here";
    // A frame takes about 300 bytes: a few dozen fit.
    const QStringList pictures = MakePictures("pics", 100, 64, 48);
    fMain& w = StartWithList("pics", pictures);
    ScratchMount volume(Root() + "/small", "size=16k");
    if (!volume.Mounted()) GTEST_SKIP() << "needs root to mount a small scratch file system";
    const QString movie = Answer(fileDialogs, Root() + "/small", "full.mp4", 2);
    compression.Answer(H264);

    w.cmdWriteAVI_Click();

    EXPECT_TRUE(shell.opened.isEmpty());
    // The count is read from the file and then put into the expected message, so the number told
    // to the user must be the number of frames that the file really holds.
    const size_t written = Mp4FactsOf(movie.toStdString()).track.sizes.size();
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("The disk is full: '%1' holds the first %2 of 100 frames.")
                                                .arg(movie)
                                                .arg(written)});
    // These limits keep the test from passing without its subject: too few frames would prove
    // little, and all 100 would mean that the disk never filled up.
    EXPECT_GT(written, 3u) << "some frames fit";
    EXPECT_LT(written, 100u) << "the disk filled up";
    const std::vector<int> positions = FirstPositions(static_cast<size_t>(written));
    ExpectPlayableMp4(movie, pictures.mid(0, static_cast<qsizetype>(written)), positions, 64, 48);
}

} // namespace
