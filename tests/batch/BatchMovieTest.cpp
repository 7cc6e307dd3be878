// SPDX-License-Identifier: GPL-3.0-or-later
// A movie made from the command line is the movie the window makes from the same folder with the
// same choices.
#include "batch/BatchMovie.h"
#include "commandline/CommandLine.h"
#include "movie/MovieFixture.h"
#include "support/TestJpeg.h"
#include "support/TimedFolder.h"
#include "video/AviRecords.h"
#include "video/Compressors.h"
#include "video/Mp4Walker.h"
#include "window/CheckList.h"
#include "window/FolderList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>

namespace {

// Makes a movie twice from one folder, once through the window's controls and once from parsed
// command-line options, and expects the two files to be identical. A row of the table gives the
// options and the compression answer that should match them; the options are parsed once and the
// result drives both sides, except that the frame rate and step are typed into the window as text.
// The number of frame positions is checked as well, so that two equally wrong movies do not pass
// on that count. A second test compares the frames with a known capture order.
struct EqualMovieCase {
    const char* name;
    const char* folder;
    QStringList options;           // for the command line, between --make-movie OUT and the folder
    CompressionChoice compression; // the compression dialog's answer in the window
    size_t positions;              // frame positions the movie has (an MP4 movie: its frames)
    const char* type = "avi";      // the movie's ending
};

// The default quality of 7500 has to equal what the command line picks without --quality, since
// most rows rely on it. The scale is a hundred times the option's: --quality 40 is matched by
// 4000.
CompressionChoice Compression(const char* fourCC, int quality = 7500,
                              FrameSizeFit size = FrameSizeFit::SameAsPictures) {
    CompressionChoice c;
    c.fccHandler = vfw::MakeFourCC(fourCC);
    c.quality = quality;
    c.frameSize = size;
    return c;
}

// Works on its own copy, so the caller's choice is unchanged. Both use flags are set along with
// their values. The rate is in bytes, so the row with --data-rate 20 passes 20 * 1024 = 20480.
CompressionChoice WithKeyFramesAndDataRate(CompressionChoice c, int keyFrameEvery, int bytesPerSecond) {
    c.useKeyFrameEvery = true;
    c.keyFrameEvery = keyFrameEvery;
    c.useDataRate = true;
    c.bytesPerSecond = bytesPerSecond;
    return c;
}

class BatchMovieTest : public MovieFixture {
protected:
    // Builds the folders that the table names. The pictures of a folder get different seeds, so
    // that a frame out of place can change the movie's content.
    void SetUp() override {
        MovieFixture::SetUp();
        MakePictures("plain", 9);
        // The third picture has another size: its position stays empty.
        const QString mixed = MakeFolder("mixed");
        for (int i = 1; i <= 5; ++i)
            AddPicture(mixed, QStringLiteral("IMG_%1.jpg").arg(i), i == 3 ? 40 : 32, i == 3 ? 30 : 24,
                       static_cast<uint32_t>(i));
        // Checked, the damaged pictures are left out; unchecked, each repeats the frame before it.
        const QString damaged = MakeFolder("damaged");
        for (int i = 1; i <= 6; ++i)
            AddPicture(damaged, QStringLiteral("IMG_%1.jpg").arg(i), 32, 24, static_cast<uint32_t>(i));
        // These replace two of the six good pictures just made. Picture 1 stays good, so that the
        // unchecked run has a frame to repeat in place of picture 2.
        WriteTruncatedJpeg(damaged + "/IMG_4.jpg", 32, 24);
        WriteTextAsJpg(damaged + "/IMG_2.jpg");
        timed = WriteTimedFolder(MakeFolder("timed"));
        // Larger than 1280x720 in both directions, so the row with --size has something to scale
        // down.
        const QString large = MakeFolder("large");
        for (int i = 1; i <= 3; ++i)
            AddPicture(large, QStringLiteral("IMG_%1.jpg").arg(i), 1400, 800, static_cast<uint32_t>(i));
    }

    // The window's movie, with the same choices made in its controls and commands: the frame rate
    // and every-Nth texts as typed on the command line, the range by unmarking what lies outside it.
    QString WindowMovie(const EqualMovieCase& c, const BatchChoices& choices) {
        fMain& w = Start();
        // The folder and both check boxes are set before the click, so that the load it starts
        // finds them in place.
        w.Dirlist->SetPath(Root() + '/' + c.folder);
        w.chkErrorChecking->setChecked(choices.validate);
        w.chkCaptureOrder->setChecked(choices.byCaptureTime);
        w.cmdFileOpen_Click();
        // The step is marked before the range is cut, because the cut just takes marks away. With
        // step 3 and range 2-8 of nine pictures, 1, 4 and 7 are marked, then 1-1 and 9-9 are
        // unmarked, which leaves 4 and 7.
        if (const QString every = OptionText(c, "--every"); !every.isEmpty()) {
            w.cmbEveryNth->setCurrentText(every);
            w.cmdMarkEveryNth_Click();
        }
        const int count = w.lstDIBList->ListCount();
        // Pictures are numbered from 1. The two tests avoid asking for an empty stretch such as
        // 1-0 when the range begins at the first picture or ends at the last.
        if (choices.range && choices.range->first > 1) UnmarkRange(w, 1, choices.range->first - 1);
        if (choices.range && choices.range->last < count) UnmarkRange(w, choices.range->last + 1, count);
        const QString fps = OptionText(c, "--fps");
        // Without --fps the text must be the command line's own default, or the two files would
        // differ.
        w.txtFPS->setText(fps.isEmpty() ? QStringLiteral("15") : fps);
        w.chkReverse->setChecked(choices.reverse);
        const QString movie = WorkFolder() + "/window." + QLatin1String(c.type);
        // The answers are queued before the click, since the dialogs are asked for while it runs.
        // Earlier messages are cleared so that the check below sees just those of the writing.
        fileDialogs.Answer(movie);
        compression.answers.push_back(c.compression);
        messages.shown.clear();
        w.cmdWriteAVI_Click();
        EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
        return movie;
    }

    // Gives the text that follows the option, or an empty string when the option is absent or
    // stands last. It suits options that take a value; for a bare flag it would return whatever
    // comes next.
    static QString OptionText(const EqualMovieCase& c, const char* option) {
        const qsizetype at = c.options.indexOf(QLatin1String(option));
        return at >= 0 && at + 1 < c.options.size() ? c.options[at + 1] : QString();
    }

    // Queues the range text, such as 9-9, and the answer No, which makes the command unmark the
    // range instead of marking it. Both must be waiting before the click.
    void UnmarkRange(fMain& w, int first, int last) {
        inputs.answers.push_back(QStringLiteral("%1-%2").arg(first).arg(last));
        messages.answers.push_back(MsgAnswer::No);
        w.cmdMarkRange_Click();
    }

    // Goes through the real parser, so a row also tests how its options are read. --quiet is added
    // here, and the folder comes last, after the options.
    BatchChoices ChoicesOf(const EqualMovieCase& c, const QString& movie) {
        const StartRequest request = ReadCommandLine(
            QStringList{"flickbrook", "--make-movie", movie, "--quiet"} + c.options + QStringList{c.folder},
            Root());
        EXPECT_EQ(request.action, StartAction::MakeMovie) << request.errors.toStdString();
        return request.movie;
    }

    // An unreadable file gives an empty array. Two missing movies would therefore compare equal,
    // which is why the test also expects the window's bytes not to be empty.
    static QByteArray Bytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TimedFolder timed;
};

TEST_F(BatchMovieTest, TheCommandLinesMovieIsTheWindowsMovieByteForByte) {
    const EqualMovieCase cases[] = {
        {"defaults", "plain", {}, Compression("MJPG"), 9},
        {"frame rate rounded, reverse", "plain", {"--fps", "20.5", "--reverse"}, Compression("MJPG"), 9},
        {"quality", "plain", {"--quality", "40", "--compressor", "mjpeg"}, Compression("MJPG", 4000), 9},
        {"every third", "plain", {"--every", "3", "--compressor", "full"}, Compression("DIB "), 3},
        {"every second", "plain", {"--every", "2"}, Compression("MJPG"), 5},
        {"range", "plain", {"--range", "2-6", "--compressor", "full"}, Compression("DIB "), 5},
        // Every third counted from picture 1: pictures 4 and 7 of the range.
        {"every third of a range, reverse",
         "plain",
         {"--every", "3", "--range", "2-8", "--reverse"},
         Compression("MJPG"),
         2},
        {"another size leaves its position empty", "mixed", {"--compressor", "full"}, Compression("DIB "), 5},
        {"damaged pictures left out", "damaged", {"--compressor", "ffv1"}, Compression("FFV1"), 4},
        {"damaged pictures repeat the frame before",
         "damaged",
         {"--no-check", "--compressor", "ffv1"},
         Compression("FFV1"),
         6},
        // Every second picture as taken, of the 2nd to the 9th: the 3rd, 5th, 7th and 9th taken.
        {"taken order, every second of a range, reverse",
         "timed",
         {"--order", "time", "--every", "2", "--range", "2-9", "--reverse", "--compressor", "full"},
         Compression("DIB "),
         4},
        {"frame size fitted",
         "large",
         {"--size", "1280x720", "--compressor", "mpeg4"},
         Compression("XVID", 7500, FrameSizeFit::Fit1280x720),
         3},
        {"key frames and data rate",
         "plain",
         {"--compressor", "h264", "--keyframe-every", "4", "--data-rate", "20"},
         WithKeyFramesAndDataRate(Compression("H264"), 4, 20 * 1024),
         9},
        {"key frames and data rate, MPEG-4",
         "plain",
         {"--compressor", "mpeg4", "--keyframe-every", "2", "--data-rate", "8"},
         WithKeyFramesAndDataRate(Compression("XVID"), 2, 8 * 1024),
         9},
        {"MP4, H.264 unless told otherwise", "plain", {}, Compression("H264"), 9, "mp4"},
        {"MP4 backwards, with a gap", "mixed", {"--reverse", "--compressor", "mpeg4"}, Compression("XVID"), 4,
         "mp4"},
    };
    for (const EqualMovieCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A compressor that is not available here skips its row, and the other rows still run.
        if (vfw::FindCompressor(c.compression.fccHandler) == nullptr) continue;
        const QString batch = WorkFolder() + "/batch." + QLatin1String(c.type);
        const BatchChoices choices = ChoicesOf(c, batch);
        const QString window = WindowMovie(c, choices);
        EXPECT_EQ(MakeMovieWithoutWindow(choices, "flickbrook"), 0);
        // The two containers count differently: an AVI keeps an empty position for a picture of
        // another size, an MP4 has no sample for it. The folder with one odd picture among five
        // thus gives 5 for AVI and 4 for MP4.
        const auto sizes = [&c](const QString& movie) {
            if (std::string(c.type) == "mp4") return Mp4FactsOf(movie.toStdString()).track.sizes;
            return ChunkSizes(movie);
        };
        const std::vector<uint32_t> positions = sizes(batch);
        EXPECT_EQ(positions.size(), c.positions);
        EXPECT_EQ(positions, sizes(window));
        const QByteArray windowBytes = Bytes(window);
        EXPECT_FALSE(windowBytes.isEmpty());
        // Compared inside EXPECT_TRUE so that a difference does not print two whole movies.
        EXPECT_TRUE(Bytes(batch) == windowBytes) << "the two movie files differ";
        // Later rows use the same two names, and --overwrite is not among their options.
        QFile::remove(window);
        QFile::remove(batch);
    }
}

// Equal files could still share a wrong order, so here the frames of both movies are held against
// the order the timed folder was written with.
TEST_F(BatchMovieTest, OrderedByCaptureTimeTheMovieHoldsThePicturesAsTheyWereTaken) {
    const EqualMovieCase c{
        "taken order", "timed", {"--order", "time", "--compressor", "full"}, Compression("DIB "), 10};
    const QString batch = WorkFolder() + "/batch.avi";
    const BatchChoices choices = ChoicesOf(c, batch);
    EXPECT_EQ(MakeMovieWithoutWindow(choices, "flickbrook"), 0);
    ExpectFrames(batch, timed.takenOrder, 32, 24);
    ExpectFrames(WindowMovie(c, choices), timed.takenOrder, 32, 24);
    QStringList reversed = timed.takenOrder;
    std::reverse(reversed.begin(), reversed.end());
    // The backwards run writes to the same name without permission to overwrite, so the first
    // movie has to go.
    QFile::remove(batch);
    BatchChoices backwards = choices;
    backwards.reverse = true;
    EXPECT_EQ(MakeMovieWithoutWindow(backwards, "flickbrook"), 0);
    ExpectFrames(batch, reversed, 32, 24);
}

} // namespace
