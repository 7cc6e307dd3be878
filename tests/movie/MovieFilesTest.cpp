// SPDX-License-Identifier: GPL-3.0-or-later
// What a movie writes to disk: the movie, the temporary bitmap, and (at shutdown) the settings;
// the pictures are only ever read.
#include "movie/MovieFixture.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <map>
#include <memory>

namespace {

using MovieFilesTest = MovieFixture;

// Each test takes a snapshot of the whole root folder before and after a step of the window, and
// Changed turns the two into a list of names that must match the expected list exactly. A picture
// that was written to, or a stray file anywhere below the root, would therefore fail the
// comparison. The first snapshot has to come after the pictures are made and the list is loaded,
// so that only the step itself shows. The last test looks instead at what an existing movie file
// holds after four different outcomes.
struct FileState {
    QByteArray hash;
    // The time catches a file rewritten with the same bytes, which the hash alone would miss.
    QDateTime modified;
    bool operator==(const FileState&) const = default;
};

// Every file below `root`, by its path relative to it.
std::map<std::string, FileState> Snapshot(const QString& root) {
    std::map<std::string, FileState> files;
    // Hidden and system entries are listed too, so a leftover with a dot name cannot slip past the
    // comparison.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        files[QDir(root).relativeFilePath(path).toStdString()] = {
            QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256),
            QFileInfo(path).lastModified()};
    }
    return files;
}

// Names that differ between two snapshots: added, removed or changed.
std::vector<std::string> Changed(const std::map<std::string, FileState>& before,
                                 const std::map<std::string, FileState>& after) {
    // The order of the result matters to the tests: new and changed names come first, sorted by
    // the map, and removed ones follow. An expected list therefore has "program/..." before
    // "work/..." and any "(removed)" entry last.
    std::vector<std::string> changed;
    for (const auto& [name, state] : after) {
        auto it = before.find(name);
        if (it == before.end() || !(it->second == state)) changed.push_back(name);
    }
    for (const auto& [name, state] : before)
        if (after.count(name) == 0) changed.push_back(name + " (removed)");
    return changed;
}

TEST_F(MovieFilesTest, AFinishedMovieWritesOnlyTheMovieAndTheTemporaryBitmap) {
    const QStringList pictures = MakePictures("pics", 6);
    fMain& w = StartWithList("pics", pictures, {0, 2, 3, 5});
    const QString movie = ScriptMovie("only.avi");
    const auto before = Snapshot(Root());

    w.cmdWriteAVI_Click();
    ASSERT_EQ(shell.opened.size(), 1);
    const std::string bitmap = QDir(Root()).relativeFilePath(w.TempBitmapPath).toStdString();
    EXPECT_EQ(Changed(before, Snapshot(Root())), (std::vector<std::string>{bitmap, "work/only.avi"}));

    // A fresh baseline keeps the movie out of the second comparison, which then shows what closing
    // the window alone does.
    const auto afterMovie = Snapshot(Root());
    w.close();
    EXPECT_EQ(Changed(afterMovie, Snapshot(Root())),
              (std::vector<std::string>{"program/Flickbrook.ini", bitmap + " (removed)"}));
}

// Nothing closes the window here, yet the settings are expected: they are written by the time the
// click returns from a cancelled movie. The temporary bitmap is not in the list, so none may be
// left behind by then.
TEST_F(MovieFilesTest, ACancelledMovieWritesOnlyTheMovieAndTheSettings) {
    const QStringList pictures = MakePictures("pics", 6);
    fMain& w = StartWithList("pics", pictures);
    ScriptMovie("cancelled.avi");
    // This has to exist before the click, because the movie loop runs inside the click and the key
    // must arrive while it runs.
    AtPosition esc(w, 2, [&] { PressEsc(w); });
    const auto before = Snapshot(Root());

    w.cmdWriteAVI_Click();

    ASSERT_TRUE(esc.done);
    EXPECT_EQ(Changed(before, Snapshot(Root())),
              (std::vector<std::string>{"program/Flickbrook.ini", "work/cancelled.avi"}));
}

// The movie chosen is an existing one (the save dialog asked before replacing it): it stays whole
// until the new movie takes its name, and for good when no movie is made.
TEST_F(MovieFilesTest, AnOldMovieStaysUntilANewOneTakesItsPlace) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int framesAfter; // -1: the old movie is still there
    };
    const QStringList pictures = MakePictures("pics", 6);
    fMain& w = StartWithList("pics", pictures);
    const QString old = WorkFolder() + "/old.avi";
    // Declared outside the cases because its timer must live on through the click that follows
    // arrange. It is still there in the last case, where its done flag keeps it from pressing Esc
    // again.
    std::unique_ptr<AtPosition> esc;
    const Case cases[] = {
        {"compression dialog cancelled",
         [&] {
             fileDialogs.Answer(old);
             compression.Cancel();
         },
         -1},
        {"first picture gone",
         [&] {
             ScriptMovie("old.avi");
             QFile::rename(pictures[0], pictures[0] + ".away");
         },
         -1},
        {"Esc after the third frame",
         [&] {
             ScriptMovie("old.avi");
             // Position 2 is the third entry, so the frames of positions 0, 1 and 2 make up the
             // shortened movie.
             esc = std::make_unique<AtPosition>(w, 2, [&] { PressEsc(w); });
         },
         3},
        {"complete", [&] { ScriptMovie("old.avi"); }, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block closes the file, and so flushes it, before the movie is made.
            QFile file(old);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the old movie");
        }
        c.arrange();
        w.cmdWriteAVI_Click();
        // Puts the first picture back after the case that moved it; in the other cases there is no
        // such file and the rename simply fails.
        QFile::rename(pictures[0] + ".away", pictures[0]);
        if (c.framesAfter < 0) {
            QFile file(old);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "the old movie");
        } else {
            EXPECT_EQ(ProbeOf(old.toStdString()).video.readFrames, c.framesAfter);
        }
        // Whatever the outcome, the work folder may hold no partial movie beside the one under the
        // chosen name.
        EXPECT_EQ(QDir(WorkFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.avi"});
        messages.shown.clear();
        shell.opened.clear();
    }
}

} // namespace
