// SPDX-License-Identifier: GPL-3.0-or-later
// The movie writer on its own, as a caller without a window drives it: a plain list, marks, a
// marker flag and a scripted compression choice.
#include "movie/MovieFixture.h"

#include "bitmap/SizeMismatchMarker.h"
#include "movie/MovieHost.h"
#include "movie/MovieWriter.h"
#include "pictures/PictureCodec.h"
#include "support/TestJpeg.h"
#include "video/CompressionDialogScript.h"

#include <QCheckBox>
#include <QFile>

namespace {

// A list of pictures with marks; it stops the movie on reaching `stopAt`, as an Esc there would.
class ListHost : public MovieHost {
public:
    // marks needs an entry for each path, as IsMarked indexes it without a check; the count comes
    // from paths alone, so clearing paths is enough for an empty list.
    QStringList paths;
    std::vector<bool> marks;
    int stopAt = -1;
    std::vector<int> written; // positions whose frame was reported

    int EntryCount() const override { return static_cast<int>(paths.size()); }
    QString EntryPath(int entry) const override { return paths[entry]; }
    bool IsMarked(int entry) const override { return marks[static_cast<size_t>(entry)]; }
    void EnterPosition(int position) override {
        // Only recorded here; the writer learns of it through StopRequested. AfterPosition lets
        // the frame of this position be written first, so stopAt = 2 gives the frames 0, 1 and 2.
        if (position == stopAt) stop_ = MovieStop::AfterPosition;
    }
    void FrameWritten(int position, bool) override { written.push_back(position); }
    MovieStop StopRequested() const override { return stop_; }

private:
    // Not reset by anything here, so a host that was stopped serves for one run.
    MovieStop stop_ = MovieStop::None;
};

// Drives the writer without a window and copies its result and stop reason into members, as the
// writer itself is gone when Write returns.
class MovieWriterTest : public MovieFixture {
protected:
    // Writes `output` from the host's list with Full Frames.
    MovieOutcome Write(ListHost& host, const QString& output, bool reverse = false, bool confirm = true) {
        // Takes the place of the window that owns the dialog and carries the scripted answer; it
        // has to live until Run is over, since the settings refer to it by its handle.
        ScriptedOwnerWindow owner;
        owner.dialog.confirm = confirm;
        CompressionChoice choice;
        choice.fccHandler = FullFrames;
        owner.dialog.answer = choice;
        MovieSettings settings;
        settings.outputPath = output;
        settings.framesPerSecond = 15;
        settings.reverse = reverse;
        settings.temporaryBitmap = TempFolder() + "/writer.bmp";
        settings.owner = owner.hwnd;
        PAVIFILE file = 0;
        BitmapPicture surface;
        FlagMarker marker;
        MovieWriter writer(settings, file, surface, marker, messages, host);
        const MovieOutcome outcome = writer.Run();
        result = writer.Result();
        stopReason = writer.StopReason();
        return outcome;
    }

    // A file that cannot be read gives an empty array, as an empty file does, so a caller has to
    // rule out empty before comparing two.
    static QByteArray Bytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    int32_t result = 0;
    QString stopReason;
};

TEST_F(MovieWriterTest, WithoutAWindowItMakesTheWindowsMovieByteForByte) {
    // Other sizes leave their positions empty, an undecodable picture repeats the one before.
    const QStringList pictures =
        MakePictures("pics", {{32, 24}, {32, 24}, {32, 25}, {32, 24}, {32, 24}, {32, 24}});
    // The same marks as the host gets below as flags: entry 1 is left out.
    const std::vector<int> marked = {0, 2, 3, 4, 5};
    fMain& w = StartWithList("pics", pictures, marked);
    WriteTextAsJpg(pictures[4]);
    for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reverse" : "forward");
        w.chkReverse->setChecked(reverse);
        const QString byWindow = ScriptMovie(reverse ? "window-reverse.avi" : "window.avi");
        w.cmdWriteAVI_Click();
        ASSERT_EQ(shell.opened.size(), 1);
        shell.opened.clear();

        ListHost host;
        host.paths = pictures;
        host.marks = {true, false, true, true, true, true};
        const QString byWriter = WorkFolder() + (reverse ? "/writer-reverse.avi" : "/writer.avi");
        EXPECT_EQ(Write(host, byWriter, reverse), MovieOutcome::Finished);

        EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
        // Entry 1 is unmarked and entry 2 is one line taller, so neither gives a frame. Entry 4
        // does not decode but is still reported, as it repeats the frame before it: 3 going
        // forward, 5 in reverse.
        EXPECT_EQ(host.written, reverse ? (std::vector<int>{5, 4, 3, 0}) : (std::vector<int>{0, 3, 4, 5}));
        const QByteArray expected = Bytes(byWindow);
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_TRUE(Bytes(byWriter) == expected) << "the two movies differ";
    }
}

TEST_F(MovieWriterTest, EachWayAMovieEndsIsItsOutcome) {
    const QStringList pictures = MakePictures("pics", 4);
    struct Case {
        const char* what;
        std::function<void(ListHost&, QString& output, bool& confirm)> arrange;
        MovieOutcome outcome;
        const char* stopReason;
        int framesWritten; // -1: no movie to read
    };
    // The first case changes nothing and gives four frames; the others change one thing each. A
    // deleted third picture leaves two frames, while the stop at position 2 still leaves three.
    const Case cases[] = {
        {"finished", [](ListHost&, QString&, bool&) {}, MovieOutcome::Finished, "", 4},
        {"stopped by the caller at position 2", [](ListHost& h, QString&, bool&) { h.stopAt = 2; },
         MovieOutcome::Cancelled, "", 3},
        {"empty list", [](ListHost& h, QString&, bool&) { h.paths.clear(); }, MovieOutcome::Stopped,
         "there are no pictures in the list", -1},
        {"entry 0 undecodable", [](ListHost& h, QString&, bool&) { WriteTextAsJpg(h.paths[0]); },
         MovieOutcome::NoFirstBitmap, "", -1},
        {"picture deleted", [](ListHost& h, QString&, bool&) { QFile::remove(h.paths[2]); },
         MovieOutcome::Stopped, "IMG_0003.jpg: File not found", 2},
        {"options cancelled", [](ListHost&, QString&, bool& confirm) { confirm = false; },
         MovieOutcome::OptionsCancelled, "", -1},
        {"unopenable path", [&](ListHost&, QString& output, bool&) { output = Root() + "/none/movie.avi"; },
         MovieOutcome::VideoCallFailed, "", -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Own copies in a folder per case, since some cases delete or overwrite a picture and the
        // later ones need the originals whole.
        const QString folder = MakeFolder(QStringLiteral("case%1").arg(++n));
        ListHost host;
        for (int i = 0; i < pictures.size(); ++i) {
            host.paths << folder + QStringLiteral("/IMG_%1.jpg").arg(i + 1, 4, 10, QChar('0'));
            QFile::copy(pictures[i], host.paths.back());
        }
        host.marks.assign(static_cast<size_t>(pictures.size()), true);
        QString output = folder + "/movie.avi";
        bool confirm = true;
        c.arrange(host, output, confirm);

        EXPECT_EQ(Write(host, output, false, confirm), c.outcome);

        EXPECT_EQ(stopReason.toStdString(), c.stopReason);
        // The result code is for failed video calls; the other endings, errors of a picture
        // included, leave it 0.
        EXPECT_EQ(result != 0, c.outcome == MovieOutcome::VideoCallFailed);
        if (c.framesWritten >= 0) {
            EXPECT_EQ(ProbeOf(output.toStdString()).video.readFrames, c.framesWritten);
        }
    }
    // The writer showed no message in these cases, even for the undecodable entry 0; it hands back
    // the outcome, and a caller has to tell the user itself.
    EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
}

} // namespace
