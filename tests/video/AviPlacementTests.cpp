// SPDX-License-Identifier: GPL-3.0-or-later
// Where a movie is written and how it takes its name: under a name of its own beside it until it
// completes, then in the name's place; a name taken meanwhile, leftovers of runs that were
// killed, a full disk before the first frame, a file-size limit, a process that ends at once.
#include "support/UnfinishedMovie.h"
#include "video/FileSizeLimit.h"
#include "video/MovieChecks.h"
#include "video/MovieSession.h"
#include "video/Mp4Walker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace vfw;

QByteArray BytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A movie of `frames` frames, set up and written but not released.
void WriteFrames(MovieSession& s, int frames, const char* handler = "DIB ") {
    const TestBitmap first = MakeTestBitmap(40, 30, 0);
    ASSERT_EQ(s.Open(), 0);
    ASSERT_EQ(s.CreateStream(first), 0);
    s.UseOptions(OptionsFor(MakeFourCC(handler)));
    ASSERT_EQ(s.MakeCompressed(), 0);
    ASSERT_EQ(s.SetFormat(first), 0);
    for (int p = 0; p < frames; ++p)
        ASSERT_EQ(s.Write(p, MakeTestBitmap(40, 30, p)), 0);
}

// The releases of the command; the file handle, for AVIFileEnded, and the completing result.
std::pair<PAVIFILE, int32_t> Release(MovieSession& s) {
    const PAVIFILE file = s.file;
    AVIStreamRelease(s.plain);
    AVIStreamRelease(s.compressed);
    const int32_t result = AVIFileRelease(s.file);
    s.plain = s.compressed = s.file = 0;
    return {file, result};
}

// `body` in a child process of its own; its wait status.
int InChild(const std::function<void()>& body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

class PlacementTest : public VideoLibraryTest {
protected:
    QString Folder() const { return folder_.path(); }
    QString In(const QString& name) const { return Folder() + '/' + name; }
};

// The old movie and every other name of its file keep their bytes while the new one is made, and
// the new one takes the name only when it completes. A link at the name leads to the file the
// movie replaces (or makes), and stays a link.
TEST_F(PlacementTest, TheOldFileStaysWholeUntilTheNewMovieTakesItsName) {
    struct Case {
        const char* name;
        QString path;   // given to the library
        QString placed; // where the movie ends up
    };
    WriteBytes(In("old.avi"), "the old movie");
    ASSERT_EQ(link(QFile::encodeName(In("old.avi")).constData(), QFile::encodeName(In("photo.jpg")).constData()),
              0);
    WriteBytes(In("target.avi"), "linked to");
    ASSERT_EQ(symlink("target.avi", QFile::encodeName(In("link.avi")).constData()), 0);
    ASSERT_EQ(symlink("sub/new.avi", QFile::encodeName(In("dangling.avi")).constData()), 0);
    ASSERT_TRUE(QDir().mkdir(In("sub")));
    const Case cases[] = {
        {"a file with another hard link", In("old.avi"), In("old.avi")},
        {"a link", In("link.avi"), In("target.avi")},
        {"a link that leads nowhere yet", In("dangling.avi"), In("sub/new.avi")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = BytesOf(c.placed);
        MovieSession s(c.path.toStdString());
        WriteFrames(s, 3);
        EXPECT_EQ(BytesOf(c.placed), before) << "untouched while the movie is made";
        const QString folder = QFileInfo(c.placed).path();
        EXPECT_EQ(UnfinishedMoviesIn(folder).size(), 1);
        const auto [file, result] = Release(s);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(ProbeOf(c.placed.toStdString()).video.readFrames, 3);
        EXPECT_EQ(UnfinishedMoviesIn(folder), QStringList{});
        MovieFileEnd end;
        ASSERT_EQ(AVIFileEnded(file, &end), 0);
        EXPECT_TRUE(end.Kept);
        EXPECT_EQ(end.Positions, 3);
    }
    EXPECT_EQ(BytesOf(In("photo.jpg")), "the old movie") << "another name of the old file";
    EXPECT_TRUE(QFileInfo(In("link.avi")).isSymLink());
    EXPECT_TRUE(QFileInfo(In("dangling.avi")).isSymLink());
}

// Without OF_NOREPLACE a file made while the movie is written is replaced; with it the movie
// goes and the file stays, however the movie completes.
TEST_F(PlacementTest, ANameTakenMeanwhileIsReplacedOnlyWhenAskedFor) {
    struct Case {
        const char* name;
        uint32_t mode;
        bool taken;
        bool byExit; // completed by AVIFileExit, as a closing window completes it
        bool placed;
    };
    const Case cases[] = {
        {"free name", OF_WRITE | OF_CREATE | OF_NOREPLACE, false, false, true},
        {"taken, may replace", OF_WRITE | OF_CREATE, true, false, true},
        {"taken, may not replace", OF_WRITE | OF_CREATE | OF_NOREPLACE, true, false, false},
        {"taken, may not replace, completed by the exit", OF_WRITE | OF_CREATE | OF_NOREPLACE, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = In("both.avi");
        QFile::remove(path);
        MovieSession s(path.toStdString());
        s.mode = c.mode;
        WriteFrames(s, 2);
        if (c.taken) WriteBytes(path, "made by another run");
        const PAVIFILE file = s.file;
        int32_t result = 0;
        if (c.byExit) {
            AVIFileExit();
            s.plain = s.compressed = s.file = 0;
        } else {
            result = Release(s).second;
        }
        MovieFileEnd end;
        ASSERT_EQ(AVIFileEnded(file, &end), 0);
        EXPECT_EQ(end.Kept, c.placed);
        EXPECT_EQ(end.Result, c.placed ? 0 : AVIERR_FILEEXISTS);
        if (!c.byExit) {
            EXPECT_EQ(result, end.Result);
        }
        if (c.placed) {
            EXPECT_EQ(ProbeOf(path.toStdString()).video.readFrames, 2);
        } else {
            EXPECT_EQ(BytesOf(path), "made by another run");
        }
        EXPECT_EQ(UnfinishedMoviesIn(Folder()), QStringList{});
    }
}

// A leftover goes once nothing holds it; the movie a running process writes, a leftover of
// another user, and other files stay. Two movies made in one folder at once both complete.
TEST_F(PlacementTest, LeftoversOfEndedRunsGoAndNothingElse) {
    const QString dead = In(".flickbrook-unfinished-dead01");
    const QString alive = In(".flickbrook-unfinished-alive1");
    const QString others = In(".flickbrook-unfinished-other1");
    const QString unrelated = In(".flickbrook-settings");
    for (const QString& path : {dead, alive, others, unrelated})
        WriteBytes(path, "left");
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        ASSERT_EQ(chown(QFile::encodeName(others).constData(), 65534, 65534), 0);
    }
    // A process that still writes holds its movie locked.
    const int held = open(QFile::encodeName(alive).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    MovieSession first(In("first.avi").toStdString());
    WriteFrames(first, 2);
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_TRUE(QFileInfo::exists(alive));
    EXPECT_EQ(QFileInfo::exists(others), asRoot);
    EXPECT_TRUE(QFileInfo::exists(unrelated));

    close(held);
    MovieSession second(In("second.avi").toStdString());
    WriteFrames(second, 3);
    EXPECT_FALSE(QFileInfo::exists(alive)) << "its process let go of it";
    EXPECT_EQ(Release(first).second, 0);
    EXPECT_EQ(Release(second).second, 0);
    EXPECT_EQ(ProbeOf(In("first.avi").toStdString()).video.readFrames, 2);
    EXPECT_EQ(ProbeOf(In("second.avi").toStdString()).video.readFrames, 3);
}

// A disk that is full before the first frame reaches it: no movie, and the old one is kept.
TEST_F(PlacementTest, AFullDiskBeforeTheFirstFrameLeavesTheOldMovie) {
    const QString path = In("kept.avi");
    WriteBytes(path, "the old movie");
    MovieSession s(path.toStdString());
    const TestBitmap first = MakeTestBitmap(160, 120, 0);
    ASSERT_EQ(s.Open(), 0);
    ASSERT_EQ(s.CreateStream(first), 0);
    s.UseOptions(OptionsFor(FullFramesHandler));
    ASSERT_EQ(s.MakeCompressed(), 0);
    ASSERT_EQ(s.SetFormat(first), 0);
    FileSizeLimit full(static_cast<rlim_t>(QFileInfo(UnfinishedMovieIn(Folder())).size()) + 100);
    EXPECT_EQ(s.Write(0, first), AVIERR_FILEWRITE);
    const auto [file, result] = Release(s);
    EXPECT_EQ(result, AVIERR_FILEWRITE);
    MovieFileEnd end;
    ASSERT_EQ(AVIFileEnded(file, &end), 0);
    EXPECT_TRUE(end.DiskFull);
    EXPECT_FALSE(end.Kept);
    EXPECT_EQ(BytesOf(path), "the old movie");
    EXPECT_EQ(UnfinishedMoviesIn(Folder()), QStringList{});
}

// Under a file-size limit (ulimit -f, a service's LimitFSIZE) the write past it would end the
// process by its signal; the movie ends as on a full disk instead, cut and kept.
TEST_F(PlacementTest, AFileSizeLimitEndsTheMovieAsAFullDiskDoes) {
    const std::string path = PathFor("limited.avi");
    const int status = InChild([&] {
        std::signal(SIGXFSZ, SIG_DFL);
        MovieSession s(path);
        WriteFrames(s, 0);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 200 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        int32_t result = 0;
        for (int p = 0; result == 0 && p < 1000; ++p)
            result = s.Write(p, MakeTestBitmap(40, 30, p));
        const auto [file, released] = Release(s);
        MovieFileEnd end;
        const bool told = AVIFileEnded(file, &end) == 0 && end.DiskFull && end.Kept;
        _exit(result == AVIERR_FILEWRITE && released == AVIERR_FILEWRITE && told ? 0 : 1);
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_GT(ProbeOf(path).video.readFrames, 10);
    EXPECT_EQ(IndexMismatch(LayoutOf(path)), "");
}

// A process that must end now: while its writing thread goes on, another one cuts the movie to
// its last whole frame and puts it in place, and the process ends. AVI and MP4 alike.
TEST_F(PlacementTest, EndingAtOnceLeavesTheMovieCutAndInPlace) {
    for (const bool mp4 : {false, true}) {
        SCOPED_TRACE(mp4 ? "MP4" : "AVI");
        const std::string path = PathFor(mp4 ? "at-once.mp4" : "at-once.avi");
        const std::string never = PathFor("never.avi");
        const int status = InChild([&] {
            MovieSession s(path, mp4 ? &CLSID_MP4File : nullptr);
            WriteFrames(s, 5, "XVID");
            // A movie that got no header yet holds nothing to keep.
            PAVIFILE empty = 0;
            AVIFileOpen(&empty, never.c_str(), OF_WRITE | OF_CREATE, nullptr);
            std::thread ender([] {
                usleep(20000);
                AVIFileEndAtOnce();
                _exit(0);
            });
            for (int p = 5;; ++p)
                s.Write(p, MakeTestBitmap(40, 30, p % 9));
        });
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        if (mp4) {
            EXPECT_GE(Mp4FactsOf(path).track.sizes.size(), 5u);
        } else {
            EXPECT_GE(ProbeOf(path).video.readFrames, 5);
            EXPECT_EQ(IndexMismatch(LayoutOf(path)), "");
        }
        EXPECT_GE(ProbeOf(path).video.readFrames, 1) << "a player reads it";
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(never)));
        EXPECT_EQ(UnfinishedMoviesIn(Folder()), QStringList{});
    }
}

} // namespace
