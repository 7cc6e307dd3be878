// SPDX-License-Identifier: GPL-3.0-or-later
// The movie's pictures read ahead on worker threads: whatever happens to a picture, its mark or the
// movie after a worker has read it, the movie, its outcome and its messages are those of a movie
// that decodes each picture at its turn; and no worker outlives the movie.
#include "movie/MovieFixture.h"

#include "bitmap/SizeMismatchMarker.h"
#include "movie/MovieHost.h"
#include "movie/MovieWriter.h"
#include "pictures/PictureCodec.h"
#include "pictures/PictureReadAhead.h"
#include "support/TestJpeg.h"
#include "support/WorkerWatch.h"
#include "video/CompressionDialogScript.h"
#include "window/FolderList.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

// A list with marks, as a caller without a window has it; `onShow` runs where the window's
// scroller yields, just before the loop reads the position.
class LoopHost : public MovieHost {
public:
    QStringList paths;
    std::vector<bool> marks;
    std::function<void(int)> onShow;
    MovieStop stop = MovieStop::None;
    std::vector<int> written;

    int EntryCount() const override { return static_cast<int>(paths.size()); }
    QString EntryPath(int entry) const override { return paths[entry]; }
    bool IsMarked(int entry) const override { return marks[static_cast<size_t>(entry)]; }
    void ShowPosition(int position) override {
        if (onShow) onShow(position);
    }
    void FrameWritten(int position, bool) override { written.push_back(position); }
    MovieStop StopRequested() const override { return stop; }
};

// What a run left that a user or a player could see.
struct RunSeen {
    MovieOutcome outcome = MovieOutcome::Finished;
    QString stopReason;
    QStringList messages;
    std::vector<int> written;
    QByteArray movie;
    int readersAfterRun = -1; // read-ahead workers still there once the run has returned
};

class MovieReadAheadTest : public MovieFixture {
protected:
    // The pictures IMG_0001.jpg ... of seeds 1, 2, ... in a folder of their own, all marked.
    LoopHost HostWith(const QString& folder, int count) {
        LoopHost host;
        host.paths = MakePictures(folder, count);
        host.marks.assign(static_cast<size_t>(count), true);
        return host;
    }

    RunSeen Write(LoopHost& host, const QString& name, bool readAhead,
                  std::function<void(const QString&)> beforeDecode = {}, bool reverse = false) {
        ScriptedOwnerWindow owner;
        CompressionChoice choice;
        choice.fccHandler = FullFrames;
        owner.dialog.answer = choice;
        MovieSettings settings;
        settings.outputPath = WorkFolder() + "/" + name;
        settings.reverse = reverse;
        settings.temporaryBitmap = TempFolder() + "/ahead.bmp";
        settings.owner = owner.hwnd;
        settings.readAhead = readAhead;
        settings.beforeReadAheadDecode = std::move(beforeDecode);
        PAVIFILE file = 0;
        BitmapPicture surface;
        FlagMarker marker;
        messages.shown.clear();
        RunSeen seen;
        {
            MovieWriter writer(settings, file, surface, marker, messages, host);
            seen.outcome = writer.Run();
            seen.readersAfterRun = ThreadCountAfterJoins(PictureReadAhead::ThreadName);
            seen.stopReason = writer.StopReason();
        }
        seen.messages = messages.Texts();
        seen.written = host.written;
        QFile movie(settings.outputPath);
        if (movie.open(QIODevice::ReadOnly)) seen.movie = movie.readAll();
        return seen;
    }

    // The same run with the read-ahead on and off must leave the same behind.
    static void ExpectSameRun(const RunSeen& ahead, const RunSeen& atItsTurn) {
        EXPECT_EQ(ahead.outcome, atItsTurn.outcome);
        EXPECT_EQ(ahead.stopReason.toStdString(), atItsTurn.stopReason.toStdString());
        EXPECT_EQ(Std(ahead.messages), Std(atItsTurn.messages));
        EXPECT_EQ(ahead.written, atItsTurn.written);
        EXPECT_FALSE(atItsTurn.movie.isEmpty());
        EXPECT_TRUE(ahead.movie == atItsTurn.movie) << "the movies differ";
        EXPECT_EQ(ahead.readersAfterRun, 0);
    }
};

// Puts `bytes` at `path` as a new file, the way an editor saves over a picture.
void ReplaceFile(const QString& path, const QByteArray& bytes) {
    const QString fresh = path + ".new";
    WriteBytes(fresh, bytes);
    ASSERT_EQ(std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()), 0);
}

TEST_F(MovieReadAheadTest, APictureChangedAfterItWasReadAheadIsDecodedAfresh) {
    struct Case {
        const char* what;
        std::function<void(const QString& picture)> change;
    };
    const Case cases[] = {
        {"saved over with another picture",
         [](const QString& p) { ReplaceFile(p, MakeTestJpeg(32, 24, 99)); }},
        {"saved over with something that is no picture",
         [](const QString& p) { ReplaceFile(p, "no picture"); }},
        {"deleted", [](const QString& p) { QFile::remove(p); }},
        {"cut short", [](const QString& p) { WriteTruncatedJpeg(p, 32, 24); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        LoopHost atItsTurn = HostWith(QStringLiteral("turn%1").arg(n), 6);
        atItsTurn.onShow = [&](int p) {
            if (p == 2) c.change(atItsTurn.paths[3]);
        };
        const RunSeen expected = Write(atItsTurn, "turn.avi", false);

        LoopHost ahead = HostWith(QStringLiteral("ahead%1").arg(n), 6);
        DecodeGate gate;
        // Picture 3 is held on its worker once its file has been read, until it has changed.
        gate.Hold(ahead.paths[3]);
        ahead.onShow = [&](int p) {
            if (p != 2) return;
            gate.WaitForDecodeOf(ahead.paths[3]);
            c.change(ahead.paths[3]);
            gate.ReleaseAll();
        };
        const RunSeen seen = Write(ahead, "ahead.avi", true, gate.Hook());

        EXPECT_EQ(gate.Decodes(ahead.paths[3]), 1) << "picture 3 was read ahead";
        ExpectSameRun(seen, expected);
    }
}

TEST_F(MovieReadAheadTest, AnEntryUnmarkedAfterItsPictureWasReadAheadIsNotWritten) {
    LoopHost atItsTurn = HostWith("turn", 6);
    atItsTurn.onShow = [&](int p) {
        if (p == 2) atItsTurn.marks[3] = false;
    };
    const RunSeen expected = Write(atItsTurn, "turn.avi", false);

    LoopHost ahead = HostWith("ahead", 6);
    DecodeGate gate;
    gate.Hold(ahead.paths[3]);
    ahead.onShow = [&](int p) {
        if (p != 2) return;
        gate.WaitForDecodeOf(ahead.paths[3]);
        ahead.marks[3] = false;
        // Marked again later in the list: a picture the read-ahead did not expect is written too.
        ahead.marks[5] = true;
        gate.ReleaseAll();
    };
    const RunSeen seen = Write(ahead, "ahead.avi", true, gate.Hook());

    EXPECT_EQ(seen.written, (std::vector<int>{0, 1, 2, 4, 5}));
    ExpectSameRun(seen, expected);
    ExpectFrames(WorkFolder() + "/ahead.avi",
                 {ahead.paths[0], ahead.paths[1], ahead.paths[2], ahead.paths[4], ahead.paths[5]}, 32, 24);
}

TEST_F(MovieReadAheadTest, FramesComeInTheLoopsOrderWhateverOrderTheWorkersFinishIn) {
    if (std::thread::hardware_concurrency() < 3) GTEST_SKIP() << "one worker decodes in order anyway";
    for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reverse" : "forward");
        LoopHost ahead = HostWith(reverse ? "reverse" : "forward", 8);
        // The loop's second picture is held until the one after it has been decoded by another
        // worker and a third is under way.
        const QString held = ahead.paths[reverse ? 6 : 1];
        const QString later = ahead.paths[reverse ? 4 : 3];
        DecodeGate gate;
        gate.Hold(held);
        ahead.onShow = [&](int p) {
            if (ahead.paths[p] != held) return;
            gate.WaitForDecodeOf(later);
            gate.ReleaseAll();
        };
        const RunSeen seen =
            Write(ahead, reverse ? "reverse.avi" : "forward.avi", true, gate.Hook(), reverse);

        ASSERT_EQ(seen.outcome, MovieOutcome::Finished);
        EXPECT_EQ(seen.readersAfterRun, 0);
        QStringList inOrder = ahead.paths;
        if (reverse) std::reverse(inOrder.begin(), inOrder.end());
        ExpectFrames(WorkFolder() + (reverse ? "/reverse.avi" : "/forward.avi"), inOrder, 32, 24);
        for (const QString& path : ahead.paths)
            EXPECT_LE(gate.Decodes(path), 1) << "read ahead twice: " << path.toStdString();
    }
}

TEST_F(MovieReadAheadTest, PicturesThatFailOnTheirWorkerFailAsTheyAlwaysDid) {
    // Not a picture, cut short, empty, too large to hold, and a folder with a picture's name, which
    // stops the movie at its turn.
    auto arrange = [&](const QString& folder) {
        LoopHost host = HostWith(folder, 9);
        WriteTextAsJpg(host.paths[1]);
        WriteTruncatedJpeg(host.paths[3], 32, 24);
        WriteBytes(host.paths[4], QByteArray());
        QByteArray huge = MakeTestJpeg(32, 24, 5);
        // The frame header's height and width (SOF0 after the JFIF segment) claim 65000 x 65000.
        const int sof = huge.indexOf(QByteArray("\xFF\xC0", 2));
        for (int i : {5, 7})
            huge[sof + i] = static_cast<char>(0xFD), huge[sof + i + 1] = static_cast<char>(0xE8);
        WriteBytes(host.paths[6], huge);
        QFile::remove(host.paths[8]);
        QDir().mkpath(host.paths[8]);
        return host;
    };
    LoopHost atItsTurn = arrange("turn");
    const RunSeen expected = Write(atItsTurn, "turn.avi", false);
    LoopHost ahead = arrange("ahead");
    const RunSeen seen = Write(ahead, "ahead.avi", true);

    EXPECT_EQ(expected.outcome, MovieOutcome::Stopped);
    EXPECT_EQ(expected.stopReason.toStdString(), "IMG_0009.jpg: Path/File access error");
    ExpectSameRun(seen, expected);
}

TEST_F(MovieReadAheadTest, NoWorkerOutlivesAMovieStoppedWhileItReadsAhead) {
    struct Case {
        const char* what;
        std::function<void(LoopHost&)> stop;
        MovieOutcome outcome;
    };
    const Case cases[] = {
        {"Esc", [](LoopHost& h) { h.stop = MovieStop::AfterPosition; }, MovieOutcome::Cancelled},
        {"the window closed", [](LoopHost& h) { h.stop = MovieStop::Now; }, MovieOutcome::Cancelled},
        {"another folder", [](LoopHost& h) { h.paths.clear(); }, MovieOutcome::Stopped},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopHost host = HostWith(QStringLiteral("stop%1").arg(++n), 8);
        DecodeGate gate;
        gate.Hold(host.paths[3]);
        const QString underWay = host.paths[3];
        host.onShow = [&](int p) {
            if (p != 2) return;
            // A worker is in the middle of a picture when the movie is stopped.
            gate.WaitForDecodeOf(underWay);
            c.stop(host);
            gate.ReleaseAll();
        };
        const RunSeen seen = Write(host, "stopped.avi", true, gate.Hook());

        EXPECT_EQ(seen.outcome, c.outcome);
        EXPECT_EQ(seen.readersAfterRun, 0);
    }
}

TEST_F(MovieReadAheadTest, EscACloseOrAFolderChangeInTheWindowLeaveNoWorkerBehind) {
    const QStringList pictures = MakePictures("pics", 12);
    MakePictures("other", 2);
    struct Case {
        const char* what;
        std::function<void(fMain&)> act;
    };
    const Case cases[] = {
        {"Esc", [&](fMain& w) { PressEsc(w); }},
        {"close", [](fMain& w) { w.close(); }},
        {"folder change", [&](fMain& w) { w.Dirlist->SetPath(Root() + "/other"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fMain& w = StartWithList("pics", pictures);
        ScriptMovie(QStringLiteral("%1.avi").arg(c.what).replace(' ', '_'));
        AtPosition act(w, 4, [&] { c.act(w); });

        w.cmdWriteAVI_Click();

        ASSERT_TRUE(act.done);
        EXPECT_FALSE(w.MovieRunning);
        EXPECT_EQ(ThreadCountAfterJoins(PictureReadAhead::ThreadName), 0);
    }
}

} // namespace
