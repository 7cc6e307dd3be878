// SPDX-License-Identifier: GPL-3.0-or-later
// Frame positions: skipped positions stay empty frames so later frames keep their time, and key
// frames fall where the options and the frame rate put them.
#include "video/Compressors.h"
#include "video/MovieChecks.h"
#include "video/MovieSession.h"

namespace {

// A null result means the compressor cannot be used here, and both parameterised tests below turn
// that into a skip instead of a failure.
bool Available(const char* handler) {
    return vfw::FindCompressor(vfw::MakeFourCC(handler)) != nullptr;
}

// Positions must be ascending and not empty: the test takes front() as the first written position
// and back() as the last, and MovieSession::Write refuses a position that does not grow.
struct GapCase {
    const char* handler;
    std::vector<int32_t> positions;
};

// GoogleTest accepts only letters, digits and underscores in a parameter's name, so the trailing
// space of "DIB " has to go. The positions keep names unique where a handler appears twice: "DIB "
// with {0, 2, 3} becomes DIB_0_2_3, with {2, 3} it becomes DIB_2_3.
std::string Describe(const GapCase& c) {
    std::string name = std::string(c.handler) == "DIB " ? "DIB" : c.handler;
    for (int32_t p : c.positions)
        name += "_" + std::to_string(p);
    return name;
}
// GoogleTest finds this overload by the argument's type and prints the readable name in failures
// instead of the struct's raw bytes.
void PrintTo(const GapCase& c, std::ostream* os) {
    *os << Describe(c);
}

class PositionGapTest : public VideoLibraryTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(PositionGapTest, SkippedPositionsAreEmptyFramesAndLaterFramesKeepTheirTime) {
    const GapCase c = GetParam();
    if (!Available(c.handler)) GTEST_SKIP();
    const std::string path = PathFor("gaps.avi");
    const TestBitmap first = MakeTestBitmap(32, 24, 0);
    {
        // The session lives only in this block, so it is gone before LayoutOf and ProbeOf read the
        // file back.
        MovieSession s(path);
        ASSERT_EQ(s.Open(), 0);
        ASSERT_EQ(s.CreateStream(first), 0);
        s.UseOptions(OptionsFor(vfw::MakeFourCC(c.handler)));
        ASSERT_EQ(s.MakeCompressed(), 0);
        ASSERT_EQ(s.SetFormat(first), 0);
        for (int32_t p : c.positions)
            ASSERT_EQ(s.Write(p, MakeTestBitmap(32, 24, p)), 0) << "position " << p;
    }
    // Positions count from zero, so the stream is one longer than the last position: {3, 4, 7}
    // gives a length of 8 though only three frames are written.
    const int32_t length = c.positions.back() + 1;

    const AviLayout layout = LayoutOf(path);
    ASSERT_EQ(layout.streamHeaders.size(), 1u);
    EXPECT_EQ(layout.streamHeaders[0].length, static_cast<uint32_t>(length));
    ASSERT_EQ(layout.index.size(), static_cast<size_t>(length)) << "one index entry per position";
    // For {0, 2, 3} entry 1 must have size 0 and the others data. For {2, 3} entries 0, 1 and 2
    // must all be key frames, the first two of them empty.
    for (int32_t p = 0; p < length; ++p) {
        const bool written = std::find(c.positions.begin(), c.positions.end(), p) != c.positions.end();
        EXPECT_EQ(layout.index[static_cast<size_t>(p)].size > 0, written) << "position " << p;
        // Players start at the first key frame: empty positions before the first frame are ones.
        if (p <= c.positions.front()) {
            EXPECT_TRUE(layout.index[static_cast<size_t>(p)].IsKeyFrame()) << "position " << p;
        }
    }

    const ProbedMovie probe = ProbeOf(path);
    // The probe counts frames that hold data, not index entries: {0, 2, 3} reads 3 frames from 4
    // entries, and their timestamps are the positions themselves.
    EXPECT_EQ(probe.video.readFrames, static_cast<int64_t>(c.positions.size()));
    EXPECT_EQ(probe.framePts, std::vector<int64_t>(c.positions.begin(), c.positions.end()));
}

INSTANTIATE_TEST_SUITE_P(Gaps, PositionGapTest,
                         ::testing::Values(GapCase{"DIB ", {0, 2, 3}}, GapCase{"XVID", {0, 2, 3}},
                                           GapCase{"H264", {0, 2, 3}}, GapCase{"MJPG", {0, 2, 3}},
                                           GapCase{"DIB ", {2, 3}}, GapCase{"XVID", {3, 4, 7}},
                                           GapCase{"H264", {1, 5}}, GapCase{"FFV1", {0, 1, 4}},
                                           GapCase{"MJPG", {2, 4}}, GapCase{"FFV1", {2, 3}},
                                           GapCase{"HFYU", {1, 2}}),
                         [](const auto& info) { return Describe(info.param); });

// One movie of consecutive frames and the index entries expected to be key frames. The interval is
// looked at only when intervalChosen is set.
struct KeyFrameCase {
    const char* handler;
    bool intervalChosen;
    uint32_t interval;
    uint32_t rate; // frames a second
    int32_t frames;
    std::vector<size_t> keyFrames;
};

// Gives names such as XVID_every4_15fps and XVID_nointerval_15fps. The frame count is not part of
// the name, so two cases that differ only in it would clash, and GoogleTest needs unique names.
std::string Describe(const KeyFrameCase& c) {
    std::string name = c.handler;
    name += c.intervalChosen ? "_every" + std::to_string(c.interval) : "_nointerval";
    return name + "_" + std::to_string(c.rate) + "fps";
}
void PrintTo(const KeyFrameCase& c, std::ostream* os) {
    *os << Describe(c);
}

class KeyFrameTest : public VideoLibraryTest, public ::testing::WithParamInterface<KeyFrameCase> {};

// The movie command flags every frame a key frame; the compressors that predict frames place
// their own.
TEST_P(KeyFrameTest, KeyFramesFollowTheChosenIntervalElseTwoSecondsOfMovie) {
    const KeyFrameCase c = GetParam();
    if (!Available(c.handler)) GTEST_SKIP();
    AVI_SAVE_OPTIONS options = OptionsFor(vfw::MakeFourCC(c.handler));
    // The flag is set even for an interval of 0, which keeps "chosen, but zero" apart from "not
    // chosen": the first expects a key frame at every position, the second the default spacing.
    if (c.intervalChosen) {
        options.dwFlags |= vfw::AVICOMPRESSF_KEYFRAMES;
        options.dwKeyFrameEvery = c.interval;
    }
    const std::string path = PathFor("keys.avi");
    const TestBitmap first = MakeTestBitmap(48, 32, 0);
    {
        MovieSession s(path);
        ASSERT_EQ(s.Open(), 0);
        ASSERT_EQ(s.CreateStream(first, c.rate), 0);
        s.UseOptions(options);
        ASSERT_EQ(s.MakeCompressed(), 0);
        ASSERT_EQ(s.SetFormat(first), 0);
        for (int32_t p = 0; p < c.frames; ++p)
            ASSERT_EQ(s.Write(p, MakeTestBitmap(48, 32, p % 3)), 0);
    }
    const AviLayout layout = LayoutOf(path);
    std::vector<size_t> keys;
    // No position is skipped in this test, so an index entry's number is also the frame's position
    // and can be compared with the expected list directly.
    for (size_t i = 0; i < layout.index.size(); ++i)
        if (layout.index[i].IsKeyFrame()) keys.push_back(i);
    EXPECT_EQ(keys, c.keyFrames);
    EXPECT_EQ(ProbeOf(path).video.readFrames, c.frames);
}

const std::vector<size_t> AllOfNine = {0, 1, 2, 3, 4, 5, 6, 7, 8};

// At 15 frames a second two seconds are 30 frames, so 61 frames are just enough to reach the third
// key frame at 60; at 25 a second, 51 frames just reach the one at 50. At 4 a second two seconds
// would be 8 frames, yet the expected spacing is 12.
INSTANTIATE_TEST_SUITE_P(KeyFrames, KeyFrameTest,
                         ::testing::Values(KeyFrameCase{"XVID", true, 4, 15, 9, {0, 4, 8}},
                                           KeyFrameCase{"XVID", true, 0, 15, 9, AllOfNine},
                                           KeyFrameCase{"XVID", false, 0, 15, 61, {0, 30, 60}},
                                           KeyFrameCase{"XVID", false, 0, 4, 30, {0, 12, 24}},
                                           KeyFrameCase{"H264", true, 4, 15, 9, {0, 4, 8}},
                                           KeyFrameCase{"H264", false, 0, 15, 61, {0, 30, 60}},
                                           KeyFrameCase{"H264", false, 0, 25, 51, {0, 50}},
                                           KeyFrameCase{"MJPG", false, 0, 15, 9, AllOfNine},
                                           KeyFrameCase{"FFV1", false, 0, 15, 9, AllOfNine}),
                         [](const auto& info) { return Describe(info.param); });

TEST_F(VideoLibraryTest, PositionsOnlyGrow) {
    const std::string path = PathFor("order.avi");
    const TestBitmap frame = MakeTestBitmap(16, 16, 0);
    MovieSession s(path);
    ASSERT_EQ(s.Open(), 0);
    ASSERT_EQ(s.CreateStream(frame), 0);
    s.UseOptions(OptionsFor(vfw::MakeFourCC("XVID")));
    ASSERT_EQ(s.MakeCompressed(), 0);
    ASSERT_EQ(s.SetFormat(frame), 0);
    // A negative position is refused even before the first frame, while the first accepted
    // position may lie above zero, as the next write shows.
    EXPECT_EQ(s.Write(-1, frame), vfw::AVIERR_BADPARAM);
    ASSERT_EQ(s.Write(1, frame), 0);
    // Repeating the last position is refused just like going back: the next position has to be
    // strictly greater.
    EXPECT_EQ(s.Write(1, frame), vfw::AVIERR_BADPARAM);
    EXPECT_EQ(s.Write(0, frame), vfw::AVIERR_BADPARAM);
    ASSERT_EQ(s.Write(2, frame), 0) << "a refused position leaves the stream writable";
    // The session is still in scope here, so it is released by hand before the file is probed.
    s.ReleaseAll();
    // Only the accepted writes left frames behind. The outer parentheses keep the comma inside the
    // braces from splitting the macro's arguments.
    EXPECT_EQ(ProbeOf(path).framePts, (std::vector<int64_t>{1, 2}));
}

} // namespace
