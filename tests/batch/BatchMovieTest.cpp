// SPDX-License-Identifier: GPL-3.0-or-later
// A movie made from the command line is the movie the window makes from the same folder with the
// same choices.
#include "batch/BatchMovie.h"
#include "movie/MovieFixture.h"
#include "video/AviRecords.h"
#include "support/TestJpeg.h"
#include "window/CheckList.h"
#include "commandline/CommandLine.h"
#include "window/FolderList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>

namespace {

struct EqualMovieCase {
    const char* name;
    const char* folder;
    QStringList options;           // for the command line, between --make-movie OUT and the folder
    CompressionChoice compression; // the compression dialog's answer in the window
    size_t positions;              // frame positions the movie has
};

CompressionChoice Compression(const char* fourCC, int quality = 7500,
                              FrameSizeFit size = FrameSizeFit::SameAsPictures) {
    CompressionChoice c;
    c.fccHandler = vfw::MakeFourCC(fourCC);
    c.quality = quality;
    c.frameSize = size;
    return c;
}

class BatchMovieTest : public MovieFixture {
protected:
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
        WriteTruncatedJpeg(damaged + "/IMG_4.jpg", 32, 24);
        WriteTextAsJpg(damaged + "/IMG_2.jpg");
        const QString large = MakeFolder("large");
        for (int i = 1; i <= 3; ++i)
            AddPicture(large, QStringLiteral("IMG_%1.jpg").arg(i), 1400, 800, static_cast<uint32_t>(i));
    }

    // The window's movie, with the same choices made in its controls and commands: the frame rate
    // and every-Nth texts as typed on the command line, the range by unmarking what lies outside it.
    QString WindowMovie(const EqualMovieCase& c, const BatchChoices& choices) {
        fMain& w = Start();
        w.Dirlist->SetPath(Root() + '/' + c.folder);
        w.chkErrorChecking->setChecked(choices.validate);
        w.cmdFileOpen_Click();
        if (const QString every = OptionText(c, "--every"); !every.isEmpty()) {
            w.cmbEveryNth->setCurrentText(every);
            w.cmdMarkEveryNth_Click();
        }
        const int count = w.lstDIBList->ListCount();
        if (choices.range && choices.range->first > 1) UnmarkRange(w, 1, choices.range->first - 1);
        if (choices.range && choices.range->last < count) UnmarkRange(w, choices.range->last + 1, count);
        const QString fps = OptionText(c, "--fps");
        w.txtFPS->setText(fps.isEmpty() ? QStringLiteral("15") : fps);
        w.chkReverse->setChecked(choices.reverse);
        const QString movie = WorkFolder() + "/window.avi";
        fileDialogs.Answer(movie);
        compression.answers.push_back(c.compression);
        messages.shown.clear();
        w.cmdWriteAVI_Click();
        EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
        return movie;
    }

    static QString OptionText(const EqualMovieCase& c, const char* option) {
        const qsizetype at = c.options.indexOf(QLatin1String(option));
        return at >= 0 && at + 1 < c.options.size() ? c.options[at + 1] : QString();
    }

    void UnmarkRange(fMain& w, int first, int last) {
        inputs.answers.push_back(QStringLiteral("%1-%2").arg(first).arg(last));
        messages.answers.push_back(MsgAnswer::No);
        w.cmdMarkRange_Click();
    }

    BatchChoices ChoicesOf(const EqualMovieCase& c, const QString& movie) {
        const StartRequest request = ReadCommandLine(
            QStringList{"flickbrook", "--make-movie", movie, "--quiet"} + c.options + QStringList{c.folder},
            Root());
        EXPECT_EQ(request.action, StartAction::MakeMovie) << request.errors.toStdString();
        return request.movie;
    }

    static QByteArray Bytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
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
        {"frame size fitted",
         "large",
         {"--size", "1280x720", "--compressor", "mpeg4"},
         Compression("XVID", 7500, FrameSizeFit::Fit1280x720),
         3},
    };
    for (const EqualMovieCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString batch = WorkFolder() + "/batch.avi";
        const BatchChoices choices = ChoicesOf(c, batch);
        const QString window = WindowMovie(c, choices);
        EXPECT_EQ(MakeMovieWithoutWindow(choices, "flickbrook"), 0);
        const std::vector<uint32_t> positions = ChunkSizes(batch);
        EXPECT_EQ(positions.size(), c.positions);
        EXPECT_EQ(positions, ChunkSizes(window));
        const QByteArray windowBytes = Bytes(window);
        EXPECT_FALSE(windowBytes.isEmpty());
        EXPECT_TRUE(Bytes(batch) == windowBytes) << "the two movie files differ";
        QFile::remove(window);
        QFile::remove(batch);
    }
}

} // namespace
