// SPDX-License-Identifier: GPL-3.0-or-later
// The compression choice as extra settings lines.
#include "window/VideoSettingsLines.h"
#include "video/AviRecords.h"
#include "video/Compressors.h"
#include "video/QtCompressionDialog.h"
#include "window/SettingsLines.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Applies the lines in order to one choice that starts from the defaults. A line that is refused
// therefore leaves whatever stood before it, and a second line for the same setting replaces the
// first.
CompressionChoice Read(const QStringList& lines) {
    CompressionChoice choice = DefaultVideoChoice();
    for (const QString& line : lines)
        ReadVideoSettingsLine(line, choice);
    return choice;
}

// A choice with eight settings moved off their defaults, so that the writer has to produce all
// eight lines. The exact text is compared in the test below.
CompressionChoice Chosen() {
    CompressionChoice choice = DefaultVideoChoice();
    choice.fccHandler = vfw::MakeFourCC("MJPG");
    choice.quality = 6400;
    choice.keyFrameEvery = 12;
    choice.useKeyFrameEvery = true;
    choice.bytesPerSecond = 900000;
    choice.useDataRate = true;
    choice.frameSize = FrameSizeFit::Fit1920x1080;
    choice.smoothFlicker = true;
    return choice;
}

TEST(VideoSettingsLines, EveryChoiceReadsBackAsWritten) {
    std::vector<CompressionChoice> choices = {Chosen()};
    // The remaining frame sizes go through the same round trip. Quality 0 rides along because a
    // zero must be written and read as a value, not taken for a missing one.
    for (const FrameSizeFit fit : {FrameSizeFit::SameAsPictures, FrameSizeFit::Fit3840x2160,
                                   FrameSizeFit::Fit2560x1440, FrameSizeFit::Fit1280x720}) {
        CompressionChoice choice = DefaultVideoChoice();
        choice.frameSize = fit;
        choice.quality = 0;
        choices.push_back(choice);
    }
    // Smoothing alone, with the compressor left at its default: it must be kept without any
    // compressor line beside it.
    CompressionChoice fullFramesSmoothed = DefaultVideoChoice();
    fullFramesSmoothed.smoothFlicker = true;
    choices.push_back(fullFramesSmoothed);

    for (const CompressionChoice& choice : choices) {
        const QString lines = VideoSettingsLinesOf(choice);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.endsWith("\r\n"));
        // Goes through UTF-8 bytes and the splitter, the way the text comes back from a settings
        // file, so the line ends are tested along with the values.
        EXPECT_EQ(Read(SplitSettingsLines(lines.toUtf8())), choice) << lines.toStdString();
    }
    // Pins the keys, their order and the line ends. A number and its On switch are separate lines,
    // so the number can be kept while the switch is off.
    EXPECT_EQ(VideoSettingsLinesOf(Chosen()), "Video.Compressor=MJPG\r\nVideo.Quality=6400\r\n"
                                              "Video.KeyFrameEvery=12\r\nVideo.KeyFrameEveryOn=1\r\n"
                                              "Video.BytesPerSecond=900000\r\nVideo.BytesPerSecondOn=1\r\n"
                                              "Video.FrameSize=1920x1080\r\nVideo.SmoothFlicker=1\r\n");
}

TEST(VideoSettingsLines, TheDefaultsNeedNoLine) {
    EXPECT_EQ(VideoSettingsLinesOf(DefaultVideoChoice()), "");
    EXPECT_EQ(Read({}), DefaultVideoChoice());
}

// The dialog is built but not run. Its controls must hand back the exact choice they were given; a
// value rounded or limited on the way would put a line into the settings though the user changed
// nothing.
TEST(VideoSettingsLines, TheDialogConfirmedAsItStartedNeedsNoLine) {
    const QtCompressionDialog dialog(vfw::CompressorOffers(), vfw::ICMF_CHOOSE_KEYFRAME | vfw::ICMF_CHOOSE_DATARATE,
                                     DefaultVideoChoice());
    EXPECT_EQ(VideoSettingsLinesOf(dialog.Choice()), "");
}

TEST(VideoSettingsLines, OnlyWhatDiffersFromTheStartIsWritten) {
    struct Case {
        std::function<void(CompressionChoice&)> change;
        const char* lines;
    };
    // Each case gives the complete text expected, so one line too many fails as well. A key frame
    // distance of 0 differs from the default and is written as 0.
    const Case cases[] = {
        {[](CompressionChoice& c) { c.fccHandler = vfw::MakeFourCC("MJPG"); }, "Video.Compressor=MJPG\r\n"},
        {[](CompressionChoice& c) { c.useDataRate = true; }, "Video.BytesPerSecondOn=1\r\n"},
        {[](CompressionChoice& c) { c.keyFrameEvery = 0; }, "Video.KeyFrameEvery=0\r\n"},
        {[](CompressionChoice& c) {
             c.frameSize = FrameSizeFit::Fit1280x720;
             c.smoothFlicker = true;
         },
         "Video.FrameSize=1280x720\r\nVideo.SmoothFlicker=1\r\n"},
    };
    for (const Case& c : cases) {
        CompressionChoice choice = DefaultVideoChoice();
        c.change(choice);
        EXPECT_EQ(VideoSettingsLinesOf(choice), c.lines);
        EXPECT_EQ(Read(SplitSettingsLines(VideoSettingsLinesOf(choice).toUtf8())), choice) << c.lines;
    }
}

// The folder, error checking and frame rate lines share the settings with these. If one of their
// rules also matched a video line, reading the compression choice back would change another
// setting.
TEST(VideoSettingsLines, NoLineIsOneOfTheClassicThree) {
    for (const QString& line : SplitSettingsLines(VideoSettingsLinesOf(Chosen()).toUtf8())) {
        EXPECT_FALSE(TurnsErrorCheckingOff(line)) << line.toStdString();
        EXPECT_FALSE(FrameRateOfLine(line)) << line.toStdString();
        EXPECT_FALSE(line.startsWith('/')) << "a folder line is a full path";
    }
}

TEST(VideoSettingsLines, AValueTheSettingCannotHoldLeavesItsDefault) {
    struct Case {
        const char* line;
        // Applied to a fresh default choice to build the expected result, so a line that sets its
        // value but also disturbs another field fails too.
        std::function<void(CompressionChoice&)> expect; // the change from the defaults, if any
    };
    const auto none = [](CompressionChoice&) {};
    // The key is matched without regard to case or surrounding spaces, while the compressor code
    // must match exactly. Numbers are plain digits within range: 10000 is the highest quality and
    // 10001 is refused, and 2147483648 is one more than a 32-bit int holds. Switches are turned on
    // by 1, not by words.
    const Case cases[] = {
        {"Video.Compressor=DIVX", none},  // no compressor of the library
        {"Video.Compressor=MJPGX", none}, // more than four characters
        {"Video.Compressor=", none},
        {"Video.Compressor=mjpg", none}, // codes are exact
        {"Video.Compressor=MJPG", [](CompressionChoice& c) { c.fccHandler = vfw::MakeFourCC("MJPG"); }},
        {"video.compressor = MJPG ", [](CompressionChoice& c) { c.fccHandler = vfw::MakeFourCC("MJPG"); }},
        {"Video.Quality=10001", none},
        {"Video.Quality=-1", none},
        {"Video.Quality=75%", none},
        {"Video.Quality=1e3", none},
        {"Video.Quality=99999999999999999999", none},
        {"Video.Quality=10000", [](CompressionChoice& c) { c.quality = 10000; }},
        {"Video.KeyFrameEvery=2147483648", none},
        {"Video.KeyFrameEvery=+5", none},
        {"Video.KeyFrameEveryOn=yes", none},
        {"Video.KeyFrameEveryOn=1", [](CompressionChoice& c) { c.useKeyFrameEvery = true; }},
        {"Video.BytesPerSecond=12 000", none},
        {"Video.BytesPerSecondOn=2", none},
        {"Video.FrameSize=1921x1080", none}, // not one of the fits
        {"Video.FrameSize=1920x", none},
        {"Video.FrameSize=x1080", none},
        {"Video.FrameSize=1920x1080x1", none},
        {"Video.FrameSize=0x0", none},
        {"Video.FrameSize=1280x720", [](CompressionChoice& c) { c.frameSize = FrameSizeFit::Fit1280x720; }},
        {"Video.FrameSize=SAME", none},
        {"Video.SmoothFlicker=true", none},
        {"Video.SmoothFlicker", none},
        {"Video.Unknown=1", none},
        {"Video.=1", none},
        {"VideoSmoothFlicker=1", none},
        {"Video.SmoothFlicker=1", [](CompressionChoice& c) { c.smoothFlicker = true; }},
    };
    for (const Case& c : cases) {
        CompressionChoice expected = DefaultVideoChoice();
        c.expect(expected);
        EXPECT_EQ(Read({c.line}), expected) << c.line;
    }
}

TEST(VideoSettingsLines, GarbageInOneLineLeavesTheOthers) {
    // Both quality lines are refused, so quality keeps its default: "4000x" must not be read as
    // 4000. The good lines before, between and after them still count.
    const CompressionChoice read =
        Read({"Video.Compressor=MJPG", "Video.Quality=high", "Video.FrameSize=huge", "Video.SmoothFlicker=1",
              "Video.Quality=4000x", "Video.KeyFrameEvery=30"});
    CompressionChoice expected = DefaultVideoChoice();
    expected.fccHandler = vfw::MakeFourCC("MJPG");
    expected.smoothFlicker = true;
    expected.keyFrameEvery = 30;
    EXPECT_EQ(read, expected);
    EXPECT_EQ(Read({"Video.Quality=3000", "Video.Quality=5000"}).quality, 5000) << "a later line overrides";
}

} // namespace
