// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/ProgramRun.h"
#include "commandline/CommandLine.h"
#include "window/FolderChoice.h"
#include "window/ProgramInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// A working folder holding a folder of pictures, a picture in it, and a file that is neither.
class CommandLineTest : public ::testing::Test {
protected:
    // Makes the folder tree anew for each test. The files are left empty, so IMG_0001.JPG can
    // count as a picture only by its name, capital ending included.
    void SetUp() override {
        ASSERT_TRUE(work_.isValid());
        ASSERT_TRUE(QDir(Work()).mkpath("shots/day 1"));
        for (const char* name : {"shots/day 1/IMG_0001.JPG", "shots/notes.txt"}) {
            QFile f(Work() + '/' + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    QString Work() const { return work_.path(); }
    // Puts a program path in front, since the first entry of a command line is the program itself.
    // The working folder is passed along, so the test process never has to change its own.
    StartRequest Read(const QStringList& arguments) {
        return ReadCommandLine(QStringList{"/usr/bin/flickbrook"} + arguments, Work());
    }

private:
    QTemporaryDir work_;
};

TEST_F(CommandLineTest, WhatEachCommandLineAsksFor) {
    const QString day = Work() + "/shots/day 1";
    struct Case {
        QStringList arguments;
        StartAction action;
        QString startFolder;
        QString errors; // the start of standard error's text
        int exitStatus;
    };
    // A folder that cannot be used is no reason to stop: the window starts without it, with a note
    // and status 0. An unknown option or a second folder is refused with status 2. Help wins over
    // a folder that does not exist, so "-h gone" gives no error text.
    const Case cases[] = {
        {{}, StartAction::ShowWindow, "", "", 0},
        {{"shots/day 1"}, StartAction::ShowWindow, day, "", 0},              // relative to the working folder
        {{day + "/"}, StartAction::ShowWindow, day, "", 0},                  // absolute, trailing separator
        {{"shots/day 1/IMG_0001.JPG"}, StartAction::ShowWindow, day, "", 0}, // a picture: its folder
        {{"--", "shots/day 1"}, StartAction::ShowWindow, day, "", 0},
        {{"gone"}, StartAction::ShowWindow, "", "flickbrook: 'gone': no such folder or picture", 0},
        {{""}, StartAction::ShowWindow, "", "flickbrook: '': no such folder or picture", 0},
        {{"shots/notes.txt"},
         StartAction::ShowWindow,
         "",
         "flickbrook: 'shots/notes.txt': neither a folder nor",
         0},
        {{"--bogus"}, StartAction::Refuse, "", "flickbrook: Unknown option 'bogus'.", 2},
        {{"-x", "shots"}, StartAction::Refuse, "", "flickbrook: Unknown option 'x'.", 2},
        {{"shots", "shots/day 1"}, StartAction::Refuse, "", "flickbrook: Only one folder can be named.", 2},
        {{"--help"}, StartAction::PrintHelp, "", "", 0},
        {{"-h", "gone"}, StartAction::PrintHelp, "", "", 0},
        {{"--version"}, StartAction::PrintVersion, "", "", 0},
        {{"-v"}, StartAction::PrintVersion, "", "", 0},
    };
    for (const Case& c : cases) {
        const std::string label = c.arguments.join(' ').toStdString();
        const StartRequest r = Read(c.arguments);
        EXPECT_EQ(r.action, c.action) << label;
        EXPECT_EQ(r.startFolder, c.startFolder) << label;
        if (c.errors.isEmpty()) {
            EXPECT_TRUE(r.errors.isEmpty()) << label << ": " << r.errors.toStdString();
        } else {
            // Only the start of the text is compared, but it must end with a newline.
            EXPECT_TRUE(r.errors.startsWith(c.errors) && r.errors.endsWith('\n'))
                << label << ": " << r.errors.toStdString();
        }
        EXPECT_EQ(r.exitStatus, c.exitStatus) << label;
        // Output text is expected for help and version and for no other action, so both sides of
        // the comparison are true when there is none.
        EXPECT_EQ(r.output.isEmpty(),
                  c.action != StartAction::PrintHelp && c.action != StartAction::PrintVersion)
            << label;
    }
}

TEST_F(CommandLineTest, AFolderThatIsPassedOverSaysSoAndTheWindowStillStarts) {
    const StartRequest r = Read({"shots/notes.txt"});
    EXPECT_EQ(r.errors,
              "flickbrook: 'shots/notes.txt': neither a folder nor a .jpg picture; starting without it\n");
}

TEST_F(CommandLineTest, HelpAndVersionSayWhatTheProgramTakesAndWhichItIs) {
    const StartRequest help = Read({"--help"});
    for (const char* part : {"[options] [folder]", "--help", "--version", "folder"})
        EXPECT_TRUE(help.output.contains(QLatin1String(part))) << part;
    // Its first line names both kinds of movie it makes.
    EXPECT_TRUE(help.output.contains(QLatin1String("time-lapse movie (AVI or MP4).")))
        << help.output.toStdString();
    // The whole output is compared, so nothing may stand before or after the one line.
    EXPECT_EQ(Read({"--version"}).output,
              QStringLiteral("Flickbrook %1\n").arg(QLatin1String(ProgramVersion)));
    // An empty version would still satisfy the comparison above, as both sides would lack it.
    EXPECT_FALSE(QString(QLatin1String(ProgramVersion)).isEmpty());
}

TEST_F(CommandLineTest, AnUnreadableFolderIsPassedOver) {
    // Permissions do not hold root back, so the folder would open and the test could not show
    // anything.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    const QString locked = Work() + "/shots";
    // With neither read nor execute rights the folder exists but cannot be listed.
    QFile::setPermissions(locked, QFile::WriteOwner);
    const StartRequest r = Read({"shots"});
    // The rights are given back before the checks, so the temporary folder can be removed however
    // they turn out.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(r.startFolder.isEmpty());
    EXPECT_TRUE(r.errors.contains("the folder cannot be opened")) << r.errors.toStdString();
}

// Over ssh or from a scheduled job there is no display at all; a mistake in the command line is
// still told as with one, not as the window system's failure to start.
TEST_F(CommandLineTest, WithoutADisplayAMistakeIsToldAndEndsWithStatusTwo) {
    struct Case {
        QStringList arguments;
        QByteArray line;
    };
    // The last case names a real folder; it is refused because --fps has a meaning only together
    // with --make-movie.
    const Case cases[] = {
        {{"--bogus"}, "flickbrook: Unknown option 'bogus'.\n"},
        {{"-x", "shots"}, "flickbrook: Unknown option 'x'.\n"},
        {{"shots", "shots/day 1"}, "flickbrook: Only one folder can be named.\n"},
        {{"--fps", "20", "shots"}, "flickbrook: --fps is for a movie made with --make-movie\n"},
    };
    for (const Case& c : cases) {
        // Runs the program as a process of its own, so that its real exit status and both output
        // streams can be checked.
        const ProgramRun run = RunProgram(c.arguments, Work());
        const std::string label = c.arguments.join(' ').toStdString();
        EXPECT_FALSE(run.crashed) << label;
        EXPECT_EQ(run.exitCode, 2) << label;
        // Comparing the whole text shows that no message from the window system comes before or
        // after the line.
        EXPECT_EQ(run.standardError.toStdString(), c.line.toStdString()) << label;
        EXPECT_TRUE(run.standardOutput.isEmpty()) << label;
    }
}

// A display that is not there, or one named that cannot be reached: one line that says what to do
// instead, no core dump. Help and version need no display at all.
TEST_F(CommandLineTest, WithoutADisplayTheWindowIsRefusedWithStatusOneAndHelpStillAnswers) {
    const QByteArray line = "flickbrook: no display to open the window on; for a movie without the window use "
                            "--make-movie (see --help)\n";
    struct Case {
        // Entries of the form NAME=value for the started program.
        QStringList environment;
        QStringList arguments;
    };
    // The Wayland case points the runtime folder at the test's own folder, where no socket of that
    // name exists. A display that is named but unreachable must end just like one that is not
    // named.
    const Case cases[] = {
        {{}, {}},
        {{}, {"shots/day 1"}},
        {{"DISPLAY=:93571"}, {}}, // named, but no server answers there
        {{"DISPLAY=:93571"}, {"shots/day 1"}},
        {{"WAYLAND_DISPLAY=flickbrook-nowhere", "XDG_RUNTIME_DIR=" + Work()}, {}},
    };
    for (const Case& c : cases) {
        const ProgramRun run = RunProgram(c.arguments, Work(), {}, c.environment);
        const std::string label = (c.environment + c.arguments).join(' ').toStdString();
        EXPECT_FALSE(run.crashed) << label;
        // Status 1 stands for the missing display, apart from status 2 for a mistake in the
        // command line.
        EXPECT_EQ(run.exitCode, 1) << label;
        EXPECT_EQ(run.standardError.toStdString(), line.toStdString()) << label;
    }
    // Help, version and mistakes are tried both with no display named and with one that does not
    // answer, as none of them may depend on reaching it.
    for (const QStringList& environment : {QStringList{}, QStringList{"DISPLAY=:93571"}}) {
        const ProgramRun help = RunProgram({"--help"}, Work(), {}, environment);
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.standardOutput.contains("--make-movie"));
        const ProgramRun version = RunProgram({"--version"}, Work(), {}, environment);
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_TRUE(version.standardOutput.startsWith("Flickbrook "));
        const ProgramRun mistake = RunProgram({"--bogus"}, Work(), {}, environment);
        // The mistake is found before the display matters, so the status is 2 and not 1.
        EXPECT_EQ(mistake.exitCode, 2);
        EXPECT_EQ(mistake.standardError.toStdString(), "flickbrook: Unknown option 'bogus'.\n");
    }
}

TEST(DisplayNamedTest, ADisplayComesFromTheEnvironmentOrQtsOwnOptions) {
    struct Case {
        QStringList environment; // NAME=value
        QStringList arguments;
        bool named;
    };
    // An option counts with one dash or two, and "--display" counts even as the last word with no
    // value behind it. The whole name must match: "--platformtheme" begins like "--platform" but
    // names no display.
    const Case cases[] = {
        {{}, {}, false},
        {{"DISPLAY="}, {"--bogus"}, false}, // set but empty names nothing
        {{"HOME=/root"}, {"shots", "--display"}, true},
        {{"DISPLAY=:0"}, {}, true},
        {{"WAYLAND_DISPLAY=wayland-0"}, {}, true},
        {{"QT_QPA_PLATFORM=offscreen"}, {}, true},
        {{}, {"-platform", "offscreen", "--bogus"}, true},
        {{}, {"--platform", "offscreen"}, true},
        {{}, {"-display", ":1"}, true},
        {{}, {"--platformtheme", "gtk3"}, false},
    };
    for (const Case& c : cases) {
        // Each pair is split at its first '=', so "DISPLAY=" becomes a variable that is set to an
        // empty value.
        QProcessEnvironment environment;
        for (const QString& pair : c.environment)
            environment.insert(pair.section('=', 0, 0), pair.section('=', 1));
        EXPECT_EQ(DisplayNamed(QStringList{"flickbrook"} + c.arguments, environment), c.named)
            << (c.environment + c.arguments).join(' ').toStdString();
    }
    // The program's own name is no option, whatever it is called.
    EXPECT_FALSE(DisplayNamed({"-display"}, QProcessEnvironment()));
}

TEST(FirstLocalPathTest, TakesTheFirstLocalFileAmongTheDropped) {
    // The web address comes first but is passed over, and of the two local files the earlier one
    // is taken.
    EXPECT_EQ(FirstLocalPath({QUrl("https://example.org/a.jpg"), QUrl::fromLocalFile("/pics/b.jpg"),
                              QUrl::fromLocalFile("/pics/c.jpg")}),
              "/pics/b.jpg");
    // Without a local file the result is empty, the same as when nothing was dropped.
    EXPECT_TRUE(FirstLocalPath({QUrl("https://example.org/a.jpg")}).isEmpty());
    EXPECT_TRUE(FirstLocalPath({}).isEmpty());
}
} // namespace
