// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/CompressorNames.h"
#include "commandline/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A working folder with a picture folder, an existing movie, and the ways the movie's path can
// lead onto a picture.
class BatchCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work_.isValid());
        ASSERT_TRUE(QDir(Work()).mkpath("shots"));
        for (const char* name : {"shots/IMG_0001.jpg", "shots/IMG_0002.JPG", "old.avi", "notes.txt"}) {
            QFile f(Work() + '/' + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QFile::link(Work() + "/shots/IMG_0001.jpg", Work() + "/linked.avi"));
        ASSERT_TRUE(QFile::link(Work() + "/nowhere", Work() + "/dangling.avi"));
        // A movie written through it would make a picture among the pictures.
        ASSERT_TRUE(QFile::link(Work() + "/shots/IMG_0003.jpg", Work() + "/to-new-picture.avi"));
        ASSERT_EQ(mkfifo(QFile::encodeName(Work() + "/fifo.avi").constData(), 0600), 0);
    }
    QString Work() const { return work_.path(); }
    StartRequest Read(const QStringList& arguments) {
        return ReadCommandLine(QStringList{"/usr/bin/flickbrook"} + arguments, Work());
    }
    // The choices of `flickbrook --make-movie out.avi shots`, changed by `change`.
    BatchChoices Expected(const std::function<void(BatchChoices&)>& change = {}) const {
        BatchChoices c;
        c.outputPath = Work() + "/out.avi";
        c.folder = Work() + "/shots";
        c.compression.fccHandler = *CompressorNamed("mjpeg");
        if (change) change(c);
        return c;
    }

private:
    // Destroying the fixture deletes the folder with its content, so nothing carries over from one
    // test to the next.
    QTemporaryDir work_;
};

TEST_F(BatchCommandLineTest, EachOptionIsReadIntoTheMoviesChoices) {
    struct Case {
        QStringList options; // between "--make-movie out.avi" and the folder
        BatchChoices expected;
    };
    const Case cases[] = {
        {{}, Expected()},
        {{"--fps", "20"}, Expected([](BatchChoices& c) { c.framesPerSecond = 20; })},
        {{"--fps=15.5"}, Expected([](BatchChoices& c) { c.framesPerSecond = 16; })}, // half to even
        {{"--fps", "16.5"}, Expected([](BatchChoices& c) { c.framesPerSecond = 16; })},
        {{"--fps", "1"}, Expected([](BatchChoices& c) { c.framesPerSecond = 1; })},
        {{"--fps", "30"}, Expected([](BatchChoices& c) { c.framesPerSecond = 30; })},
        {{"--compressor", "full"},
         Expected([](BatchChoices& c) { c.compression.fccHandler = *CompressorNamed("full"); })},
        {{"--compressor", "FFV1"},
         Expected([](BatchChoices& c) { c.compression.fccHandler = *CompressorNamed("ffv1"); })},
        {{"--quality", "0"}, Expected([](BatchChoices& c) { c.compression.quality = 0; })},
        {{"--quality", "100"}, Expected([](BatchChoices& c) { c.compression.quality = 10000; })},
        {{"--every", "3"}, Expected([](BatchChoices& c) { c.everyNth = 3; })},
        {{"--every", "1"}, Expected([](BatchChoices& c) { c.everyNth = 1; })},
        {{"--every", "100"}, Expected([](BatchChoices& c) { c.everyNth = 100; })},
        {{"--range", "2-5"}, Expected([](BatchChoices& c) {
             c.range = PictureRange{2, 5};
         })},
        {{"--range", " 10 - 20 "}, Expected([](BatchChoices& c) {
             c.range = PictureRange{10, 20};
         })},
        {{"--range=3-3"}, Expected([](BatchChoices& c) {
             c.range = PictureRange{3, 3};
         })},
        {{"--range", "1.5-3"}, Expected([](BatchChoices& c) {
             c.range = PictureRange{2, 3};
         })},
        {{"--range", "9999-99999"}, Expected([](BatchChoices& c) {
             c.range = PictureRange{9999, 99999};
         })},
        {{"--reverse"}, Expected([](BatchChoices& c) { c.reverse = true; })},
        {{"--size", "1920x1080"},
         Expected([](BatchChoices& c) { c.compression.frameSize = FrameSizeFit::Fit1920x1080; })},
        {{"--size", "3840X2160"},
         Expected([](BatchChoices& c) { c.compression.frameSize = FrameSizeFit::Fit3840x2160; })},
        {{"--size", "2560x1440"},
         Expected([](BatchChoices& c) { c.compression.frameSize = FrameSizeFit::Fit2560x1440; })},
        {{"--size", "1280x720"},
         Expected([](BatchChoices& c) { c.compression.frameSize = FrameSizeFit::Fit1280x720; })},
        {{"--smooth-flicker"}, Expected([](BatchChoices& c) { c.compression.smoothFlicker = true; })},
        {{"--no-check"}, Expected([](BatchChoices& c) { c.validate = false; })},
        {{"--overwrite"}, Expected([](BatchChoices& c) { c.overwrite = true; })},
        {{"--quiet"}, Expected([](BatchChoices& c) { c.quiet = true; })},
        {{"--fps", "10", "--fps", "12"}, Expected([](BatchChoices& c) { c.framesPerSecond = 12; })},
        {{"--compressor", "h264", "--keyframe-every", "1"}, Expected([](BatchChoices& c) {
             c.compression.fccHandler = *CompressorNamed("h264");
             c.compression.useKeyFrameEvery = true;
             c.compression.keyFrameEvery = 1;
         })},
        {{"--keyframe-every=9999", "--compressor", "mpeg4"}, Expected([](BatchChoices& c) {
             c.compression.fccHandler = *CompressorNamed("mpeg4");
             c.compression.useKeyFrameEvery = true;
             c.compression.keyFrameEvery = 9999;
         })},
        {{"--data-rate", "1"}, Expected([](BatchChoices& c) {
             c.compression.useDataRate = true;
             c.compression.bytesPerSecond = 1024;
         })},
        {{"--compressor", "h264", "--data-rate", "2097151"}, Expected([](BatchChoices& c) {
             c.compression.fccHandler = *CompressorNamed("h264");
             c.compression.useDataRate = true;
             c.compression.bytesPerSecond = 2097151 * 1024;
         })},
        {{"--order", "time"}, Expected([](BatchChoices& c) { c.byCaptureTime = true; })},
        {{"--order=Time"}, Expected([](BatchChoices& c) { c.byCaptureTime = true; })},
        {{"--order", "name"}, Expected()},
    };
    for (const Case& c : cases) {
        const std::string label = c.options.join(' ').toStdString();
        const StartRequest r =
            Read(QStringList{"--make-movie", "out.avi"} + c.options + QStringList{"shots"});
        EXPECT_EQ(r.action, StartAction::MakeMovie) << label << ": " << r.errors.toStdString();
        EXPECT_TRUE(r.movieAsked) << label;
        EXPECT_TRUE(r.movie == c.expected) << label;
        EXPECT_TRUE(r.errors.isEmpty()) << label;
    }
}

TEST_F(BatchCommandLineTest, OptionsMayStandAnywhereAndPathsAreTakenFromTheWorkingFolder) {
    // Three spellings must lead to the same two absolute paths. A relative name is joined to the
    // working folder, the closing slash of "shots/" goes, and "shots/../shots" is folded to
    // "shots". The option may stand before or after the folder, with its value as the next word or
    // behind an equals sign.
    for (const QStringList& arguments :
         {QStringList{"shots", "--make-movie", "out.avi", "--reverse"},
          QStringList{"--reverse", "shots/", "--make-movie=out.avi"},
          QStringList{"--make-movie", Work() + "/out.avi", "--reverse", Work() + "/shots/../shots"}}) {
        const StartRequest r = Read(arguments);
        EXPECT_EQ(r.action, StartAction::MakeMovie) << arguments.join(' ').toStdString();
        EXPECT_TRUE(r.movie == Expected([](BatchChoices& c) { c.reverse = true; }))
            << arguments.join(' ').toStdString();
    }
}

TEST_F(BatchCommandLineTest, MistakesAreRefusedWithOneLineAndExitStatus2) {
    struct Case {
        QStringList arguments;
        QString message; // after "flickbrook: "
    };
    const Case cases[] = {
        {{"--make-movie", "out.avi"}, "--make-movie needs the folder of the pictures"},
        {{"--make-movie", "out.avi", "shots", "shots"}, "Only one folder can be named."},
        {{"--make-movie", "out.avi", "gone"}, "'gone': no such folder"},
        {{"--make-movie", "out.avi", ""}, "'': no such folder"},
        {{"--make-movie", "out.avi", "notes.txt"}, "'notes.txt': not a folder"},
        {{"--make-movie", "out.avi", "shots/IMG_0001.jpg"}, "'shots/IMG_0001.jpg': not a folder"},
        {{"--make-movie"}, "Missing value after '--make-movie'."},
        {{"--make-movie=", "shots"}, "--make-movie needs the name of the movie file"},
        {{"--make-movie", "out.avi", "--bogus", "shots"}, "Unknown option 'bogus'."},
        {{"--make-movie", "out.avi", "--fps", "shots"},
         "--fps 'shots': The Framerate must be a numeric value from 1 to 30"}, // the folder taken as its
                                                                               // value
        {{"--make-movie", "out.avi", "shots", "--fps"}, "Missing value after '--fps'."},
        {{"--make-movie", "out.avi", "--fps", "fast", "shots"},
         "--fps 'fast': The Framerate must be a numeric value from 1 to 30"},
        {{"--make-movie", "out.avi", "--fps", "0", "shots"},
         "--fps '0': The Framerate must be a value from 1 to 30"},
        {{"--make-movie", "out.avi", "--fps", "31", "shots"},
         "--fps '31': The Framerate must be a value from 1 to 30"},
        {{"--make-movie", "out.avi", "--fps", "30.4", "shots"},
         "--fps '30.4': The Framerate must be a value from 1 to 30"},
        {{"--make-movie", "out.avi", "--compressor", "divx", "shots"},
         "--compressor 'divx': no such compressor"},
        {{"--make-movie", "out.avi", "--quality", "101", "shots"},
         "--quality '101': a whole number from 0 to 100"},
        {{"--make-movie", "out.avi", "--quality", "-1", "shots"},
         "--quality '-1': a whole number from 0 to 100"},
        {{"--make-movie", "out.avi", "--quality", "7.5", "shots"},
         "--quality '7.5': a whole number from 0 to 100"},
        {{"--make-movie", "out.avi", "--compressor", "h264", "--keyframe-every", "0", "shots"},
         "--keyframe-every '0': a whole number of frames from 1 to 9999"},
        {{"--make-movie", "out.avi", "--compressor", "h264", "--keyframe-every", "10000", "shots"},
         "--keyframe-every '10000': a whole number of frames from 1 to 9999"},
        {{"--make-movie", "out.avi", "--compressor", "h264", "--keyframe-every", "12abc", "shots"},
         "--keyframe-every '12abc': a whole number of frames from 1 to 9999"},
        {{"--make-movie", "out.avi", "--keyframe-every", "30", "shots"},
         "--keyframe-every '30': mjpeg makes every frame a key frame; mpeg4 and h264 take an interval"},
        {{"--make-movie", "out.avi", "--compressor", "ffv1", "--keyframe-every", "30", "shots"},
         "--keyframe-every '30': ffv1 makes every frame a key frame"},
        {{"--make-movie", "out.avi", "--data-rate", "0", "shots"},
         "--data-rate '0': a whole number of KB a second from 1 to 2097151"},
        {{"--make-movie", "out.avi", "--data-rate", "2097152", "shots"},
         "--data-rate '2097152': a whole number of KB a second from 1 to 2097151"},
        {{"--make-movie", "out.avi", "--data-rate", "-5", "shots"},
         "--data-rate '-5': a whole number of KB a second"},
        {{"--make-movie", "out.avi", "--compressor", "full", "--data-rate", "500", "shots"},
         "--data-rate '500': full has no data rate; mjpeg, mpeg4 and h264 take one"},
        {{"--make-movie", "out.avi", "--every", "0", "shots"}, "--every '0': a whole number from 1 to 100"},
        {{"--make-movie", "out.avi", "--every", "101", "shots"}, "--every '101': a whole number from 1 to 100"},
        {{"--make-movie", "out.avi", "--every", "2.5", "shots"}, "--every '2.5': a whole number from 1 to 100"},
        {{"--make-movie", "out.avi", "--every", "15abc", "shots"},
         "--every '15abc': a whole number from 1 to 100"},
        {{"--make-movie", "out.avi", "--every", "1,5", "shots"}, "--every '1,5': a whole number from 1 to 100"},
        {{"--make-movie", "out.avi", "--every", "x", "shots"}, "--every 'x': a whole number from 1 to 100"},
        {{"--make-movie", "out.avi", "--range", "", "shots"}, "--range '': two picture numbers such as 1-10"},
        {{"--make-movie", "out.avi", "--range", "12", "shots"},
         "--range '12': Incorrect format for range entered"},
        {{"--make-movie", "out.avi", "--range", "1-5-9", "shots"},
         "--range '1-5-9': Too many arguments specified for range, the correct format is something like "
         "1-10"},
        {{"--make-movie", "out.avi", "--range=-5", "shots"}, "--range '-5': Argument 1 is empty"},
        {{"--make-movie", "out.avi", "--range", "5-", "shots"}, "--range '5-': Argument 2 is empty"},
        {{"--make-movie", "out.avi", "--range", "a-5", "shots"}, "--range 'a-5': Argument 1 is not numeric"},
        {{"--make-movie", "out.avi", "--range", "5-b", "shots"}, "--range '5-b': Argument 2 is not numeric"},
        {{"--make-movie", "out.avi", "--range", "0-5", "shots"},
         "--range '0-5': Argument 1 must be greater then 0"},
        {{"--make-movie", "out.avi", "--range", "7-3", "shots"},
         "--range '7-3': Argument 2 is less then argument 1"},
        {{"--make-movie", "out.avi", "--range", "1-99999999999", "shots"},
         "--range '1-99999999999': Argument 2 is too large a number"},
        {{"--make-movie", "out.avi", "--size", "1920", "shots"},
         "--size '1920': the frame sizes are 3840x2160, 2560x1440, 1920x1080, 1280x720"},
        {{"--make-movie", "out.avi", "--size", "640x480", "shots"}, "--size '640x480': the frame sizes are"},
        {{"--make-movie", "out.avi", "--size", "1920x1080x3", "shots"},
         "--size '1920x1080x3': the frame sizes are"},
        {{"--make-movie", "out.avi", "--size", " 1920x1080", "shots"},
         "--size ' 1920x1080': the frame sizes are"},
        {{"--make-movie", "out.avi", "--order", "date", "shots"},
         "--order 'date': the orders are name and time"},
        {{"--make-movie", "out.avi", "--order", "", "shots"}, "--order '': the orders are name and time"},
        {{"--make-movie", "old.avi", "shots"}, "'old.avi': exists already; --overwrite replaces it"},
        {{"--make-movie", "dangling.avi", "shots"},
         "'dangling.avi': exists already; --overwrite replaces it"},
        {{"--make-movie", "shots", "shots"}, "'shots': is a folder"},
        {{"--make-movie", "shots", "--overwrite", "shots"}, "'shots': is a folder"},
        {{"--make-movie", "shots/IMG_0001.jpg", "--overwrite", "shots"},
         "'shots/IMG_0001.jpg': a movie may not take a picture's name"},
        {{"--make-movie", "shots/new.JPG", "shots"},
         "'shots/new.JPG': a movie may not take a picture's name"},
        {{"--make-movie", "linked.avi", "--overwrite", "shots"},
         "'linked.avi': leads to a picture, which is never written over"},
        {{"--make-movie", "gone/out.avi", "shots"}, "'gone/out.avi': its folder does not exist"},
        {{"--make-movie", "to-new-picture.avi", "--overwrite", "shots"},
         "'to-new-picture.avi': leads to a picture, which is never written over"},
        {{"--make-movie", "fifo.avi", "--overwrite", "shots"}, "'fifo.avi': is not a regular file"},
        {{"--make-movie", "/dev/null", "--overwrite", "shots"}, "'/dev/null': is not a regular file"},
    };
    for (const Case& c : cases) {
        const std::string label = c.arguments.join(' ').toStdString();
        const StartRequest r = Read(c.arguments);
        EXPECT_EQ(r.action, StartAction::Refuse) << label;
        EXPECT_TRUE(r.movieAsked) << label;
        EXPECT_EQ(r.exitStatus, 2) << label;
        EXPECT_TRUE(r.errors.startsWith("flickbrook: " + c.message))
            << label << ": " << r.errors.toStdString();
        EXPECT_EQ(r.errors.count('\n'), 1) << label << ": one line, " << r.errors.toStdString();
        EXPECT_TRUE(r.errors.endsWith('\n')) << label;
    }
}

TEST_F(BatchCommandLineTest, TheMoviesTypeComesFromTheEndingOfItsName) {
    using vfw::MovieContainer;
    struct Case {
        QStringList arguments; // before the folder
        MovieContainer container;
        const char* compressor;
    };
    const Case cases[] = {
        {{"--make-movie", "day.avi"}, MovieContainer::Avi, "mjpeg"},
        {{"--make-movie", "day.AVI", "--compressor", "h264"}, MovieContainer::Avi, "h264"},
        {{"--make-movie", "day.mp4"}, MovieContainer::Mp4, "h264"},
        {{"--make-movie", "day.Mp4", "--compressor", "mpeg4"}, MovieContainer::Mp4, "mpeg4"},
    };
    for (const Case& c : cases) {
        const std::string label = c.arguments.join(' ').toStdString();
        if (!AvailableCompressorNames().contains(QLatin1String(c.compressor))) continue;
        const StartRequest r = Read(c.arguments + QStringList{"shots"});
        ASSERT_EQ(r.action, StartAction::MakeMovie) << label << ": " << r.errors.toStdString();
        EXPECT_EQ(r.movie.container, c.container) << label;
        EXPECT_EQ(r.movie.compression.fccHandler, *CompressorNamed(c.compressor)) << label;
    }
    struct Refusal {
        QStringList arguments;
        QString message;
    };
    const Refusal refusals[] = {
        {{"--make-movie", "day.mov", "shots"}, "'day.mov': the movie's name must end in .avi or .mp4"},
        {{"--make-movie", "day", "shots"}, "'day': the movie's name must end in .avi or .mp4"},
        {{"--make-movie", "day.mp4.txt", "shots"}, "'day.mp4.txt': the movie's name must end in .avi or .mp4"},
        {{"--make-movie", "day.mp4", "--compressor", "mjpeg", "shots"},
         "--compressor 'mjpeg': an MP4 movie holds h264 or mpeg4"},
        {{"--make-movie", "day.mp4", "--compressor", "full", "shots"},
         "--compressor 'full': an MP4 movie holds h264 or mpeg4"},
    };
    for (const Refusal& c : refusals) {
        const std::string label = c.arguments.join(' ').toStdString();
        const StartRequest r = Read(c.arguments);
        EXPECT_EQ(r.action, StartAction::Refuse) << label;
        EXPECT_EQ(r.exitStatus, 2) << label;
        EXPECT_EQ(r.errors, "flickbrook: " + c.message + '\n') << label;
    }
}

// An MP4 movie's compressor comes from its name when none is named: the key-frame interval is
// taken for it.
TEST_F(BatchCommandLineTest, AnMp4MovieTakesAKeyFrameIntervalWithoutACompressorNamed) {
    const StartRequest r = Read({"--make-movie", "out.mp4", "--keyframe-every", "10", "shots"});
    EXPECT_EQ(r.action, StartAction::MakeMovie) << r.errors.toStdString();
    EXPECT_EQ(r.movie.compression.fccHandler, *CompressorNamed("h264"));
    EXPECT_TRUE(r.movie.compression.useKeyFrameEvery);
    EXPECT_EQ(r.movie.compression.keyFrameEvery, 10);
}

TEST_F(BatchCommandLineTest, AnExistingMovieIsReplacedOnlyWithOverwrite) {
    // SetUp created old.avi, and the same command line without --overwrite is among the refused
    // ones above.
    const StartRequest r = Read({"--make-movie", "old.avi", "--overwrite", "shots"});
    EXPECT_EQ(r.action, StartAction::MakeMovie) << r.errors.toStdString();
    EXPECT_EQ(r.movie.outputPath, Work() + "/old.avi");
    // The pictures' own folder may hold the movie.
    EXPECT_EQ(Read({"--make-movie", "shots/movie.avi", "shots"}).action, StartAction::MakeMovie);
}

TEST_F(BatchCommandLineTest, MovieOptionsWithoutMakeMovieAreRefusedForTheWindow) {
    for (const char* option : {"--reverse", "--quiet", "--no-check", "--overwrite", "--smooth-flicker"}) {
        const StartRequest r = Read({option, "shots"});
        EXPECT_EQ(r.action, StartAction::Refuse) << option;
        EXPECT_FALSE(r.movieAsked) << option;
        EXPECT_EQ(r.exitStatus, 2) << option;
        EXPECT_EQ(r.errors,
                  QStringLiteral("flickbrook: %1 is for a movie made with --make-movie\n").arg(option));
    }
    EXPECT_EQ(Read({"--fps", "12", "shots"}).errors,
              "flickbrook: --fps is for a movie made with --make-movie\n");
    EXPECT_EQ(Read({"--keyframe-every", "12", "shots"}).errors,
              "flickbrook: --keyframe-every is for a movie made with --make-movie\n");
    EXPECT_EQ(Read({"--data-rate=500", "shots"}).errors,
              "flickbrook: --data-rate is for a movie made with --make-movie\n");
    EXPECT_EQ(Read({"--order", "time", "shots"}).errors,
              "flickbrook: --order is for a movie made with --make-movie\n");
    // After "--" everything is a folder name, also a word that looks like the option.
    const StartRequest afterDashes = Read({"--", "--make-movie"});
    EXPECT_EQ(afterDashes.action, StartAction::ShowWindow);
    EXPECT_FALSE(afterDashes.movieAsked);
}

TEST_F(BatchCommandLineTest, HelpNamesTheMovieOptionsAndTheCompressorsThisBuildHas) {
    const StartRequest help = Read({"--help"});
    for (const char* part : {"--make-movie <movie>", ".mp4", "--fps <n>", "--compressor <name>", "--quality <q>",
                             "--every <n>", "--range <A-B>", "--reverse", "--size <WxH>", "--smooth-flicker",
                             "--keyframe-every <n>", "--data-rate <kbps>",
                             "--no-check", "--overwrite", "--quiet", "--order <name|time>"})
        EXPECT_TRUE(help.output.contains(QLatin1String(part))) << part;
    for (const QString& name : AvailableCompressorNames())
        EXPECT_TRUE(help.output.contains(name)) << name.toStdString();
    const QString prose = help.output.simplified();
    EXPECT_TRUE(prose.contains("130, 143 or 129 when stopped by Ctrl-C, SIGTERM or SIGHUP")) << prose.toStdString();
    EXPECT_TRUE(prose.contains("h264 rounds an odd frame width or height up to even, repeating the last column or "
                               "row of the pictures."))
        << prose.toStdString();
    EXPECT_EQ(Read({"--make-movie", "out.avi", "--help"}).action, StartAction::PrintHelp);
}

TEST_F(BatchCommandLineTest, AnUnreadableFolderIsRefused) {
    // Permission bits do not hold root back. The folder would open, and the expected refusal would
    // not come.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    // setPermissions replaces the whole set, so the owner loses the right to read the folder and
    // to enter it.
    QFile::setPermissions(Work() + "/shots", QFile::WriteOwner);
    const StartRequest r = Read({"--make-movie", "out.avi", "shots"});
    // The rights are given back before the first expectation, so the folder can be listed again
    // when the fixture removes it, whatever the expectations find.
    QFile::setPermissions(Work() + "/shots", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(r.errors, "flickbrook: 'shots': the folder cannot be opened\n");
}
} // namespace
