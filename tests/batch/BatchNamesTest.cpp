// SPDX-License-Identifier: GPL-3.0-or-later
// Names that are not UTF-8, given on the command line: the movie and the folders are the files
// of those very bytes.
#include "commandline/CommandLine.h"
#include "platform/NativeNames.h"
#include "support/TestJpeg.h"
#include "video/MovieProbe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
bool Exists(const QByteArray& path) {
    struct stat st {};
    return lstat(path.constData(), &st) == 0;
}

// The program run with these argument bytes in `folder`; its exit status and standard error.
std::pair<int, QByteArray> RunWithBytes(const std::vector<QByteArray>& arguments, const QByteArray& folder) {
    int errors[2];
    if (pipe(errors) != 0) return {-1, {}};
    const pid_t child = fork();
    if (child == 0) {
        dup2(errors[1], STDERR_FILENO);
        close(errors[0]);
        close(errors[1]);
        if (chdir(folder.constData()) != 0) _exit(127);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        std::vector<char*> argv{const_cast<char*>(FLICKBROOK_PROGRAM)};
        for (const QByteArray& a : arguments)
            argv.push_back(const_cast<char*>(a.constData()));
        argv.push_back(nullptr);
        execv(FLICKBROOK_PROGRAM, argv.data());
        _exit(127);
    }
    close(errors[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t n; (n = read(errors[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, n);
    close(errors[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, said};
}

// A work folder, and picture folders in it under names of raw bytes.
class BatchNamesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(work_.isValid()); }
    // Qt's own removal of the work folder would not find these names.
    void TearDown() override {
        for (const QByteArray& folder : folders_) {
            for (int i = 1; unlink((folder + "/IMG_" + QByteArray::number(i) + ".jpg").constData()) == 0; ++i) {
            }
            rmdir(folder.constData());
        }
    }
    QByteArray Root() const { return QFile::encodeName(work_.path()); }
    // The folder `name` (bytes) with `count` pictures IMG_1.jpg...; its full path.
    QByteArray PictureFolder(const QByteArray& name, int count) {
        const QByteArray folder = Root() + '/' + name;
        EXPECT_EQ(mkdir(folder.constData(), 0700), 0);
        folders_.push_back(folder);
        for (int i = 1; i <= count; ++i) {
            const QString made = work_.path() + QStringLiteral("/made.jpg");
            WriteTestJpeg(made, 32, 24, static_cast<uint32_t>(i));
            EXPECT_EQ(rename(QFile::encodeName(made).constData(),
                             (folder + "/IMG_" + QByteArray::number(i) + ".jpg").constData()),
                      0);
        }
        return folder;
    }
    QTemporaryDir work_;

private:
    std::vector<QByteArray> folders_;
};

TEST_F(BatchNamesTest, AMovieAndAFolderNamedInOtherBytesThanUtf8AreThoseFiles) {
    PictureFolder("photos \xe9t\xe9", 3);
    const QByteArray movie = "caf\xe9.avi";
    const auto [status, said] = RunWithBytes({"--make-movie", movie, "photos \xe9t\xe9"}, Root());
    EXPECT_EQ(status, 0) << said.toStdString();
    EXPECT_TRUE(Exists(Root() + '/' + movie));
    EXPECT_FALSE(Exists(Root() + "/caf\xef\xbf\xbd.avi")) << "a name of another file";
    EXPECT_TRUE(said.contains("/" + movie + "' complete: 3 frames")) << "the name as it was given";
    ProbedMovie probe;
    ASSERT_EQ(rename((Root() + '/' + movie).constData(), (Root() + "/cafe.avi").constData()), 0);
    ASSERT_EQ(ProbeMovie(work_.path() + "/cafe.avi", probe), "");
    EXPECT_EQ(probe.video.readFrames, 3);
}

// The movie's folder in other bytes than UTF-8: it is that folder that is checked for a file
// before the pictures are read, and that the movie goes to.
TEST_F(BatchNamesTest, AMovieGoesIntoAFolderNamedInOtherBytesThanUtf8) {
    PictureFolder("photos", 2);
    const QByteArray movies = PictureFolder("d\xe9j\xe0", 0);
    const auto [status, said] = RunWithBytes({"--make-movie", "d\xe9j\xe0/movie.avi", "photos"}, Root());
    EXPECT_EQ(status, 0) << said.toStdString();
    ASSERT_TRUE(Exists(movies + "/movie.avi")) << said.toStdString();
    ASSERT_EQ(rename((movies + "/movie.avi").constData(), (Root() + "/movie.avi").constData()), 0);
    ProbedMovie probe;
    ASSERT_EQ(ProbeMovie(work_.path() + "/movie.avi", probe), "");
    EXPECT_EQ(probe.video.readFrames, 2);
}

// The temporary folder named in other bytes than UTF-8, by TEMP or else by TMPDIR: the run's
// own folder for the temporary bitmap is made in that very folder, and goes with the run.
TEST_F(BatchNamesTest, ATemporaryFolderNamedInOtherBytesThanUtf8IsThatFolder) {
    PictureFolder("photos", 2);
    const QByteArray temp = PictureFolder("t\xe9mp", 0);
    const std::optional<QByteArray> before[] = {
        qEnvironmentVariableIsSet("TEMP") ? std::optional(qgetenv("TEMP")) : std::nullopt,
        qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt};
    for (const char* variable : {"TEMP", "TMPDIR"}) {
        unsetenv("TEMP");
        setenv(variable, temp.constData(), 1);
        const QByteArray movie = QByteArray("by ") + variable + ".avi";
        const auto [status, said] = RunWithBytes({"--make-movie", movie, "photos"}, Root());
        EXPECT_EQ(status, 0) << variable << ": " << said.toStdString();
        EXPECT_TRUE(Exists(Root() + '/' + movie)) << variable;
        EXPECT_EQ(rmdir(temp.constData()), 0) << variable << ": the run's folder went with it";
        EXPECT_EQ(mkdir(temp.constData(), 0700), 0);
    }
    for (const auto& [variable, value] : {std::pair{"TEMP", before[0]}, std::pair{"TMPDIR", before[1]}}) {
        if (value)
            setenv(variable, value->constData(), 1);
        else
            unsetenv(variable);
    }
}

// The window is shown on the folder named, or on the folder of a picture named.
TEST_F(BatchNamesTest, TheWindowStartsInAFolderNamedInOtherBytesThanUtf8) {
    const QByteArray folder = PictureFolder("\xe9t\xe9", 1);
    for (const QByteArray& named : {folder, folder + "/IMG_1.jpg"}) {
        const char* argv[] = {"flickbrook", named.constData()};
        const StartRequest r = ReadCommandLine(ArgumentsOf(2, argv), work_.path());
        EXPECT_EQ(r.action, StartAction::ShowWindow);
        EXPECT_TRUE(r.errors.isEmpty()) << r.errors.toStdString();
        EXPECT_EQ(NativeName(r.startFolder), folder);
    }
}
} // namespace
