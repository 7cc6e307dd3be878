// SPDX-License-Identifier: GPL-3.0-or-later
// The compression-options dialog as the library runs it: what it offers and preselects, and how
// the answer fills the options record.
#include "video/Compressors.h"
#include "video/SaveOptionsChoice.h"
#include "video/MovieSession.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstring>

namespace {

using namespace vfw;

} // namespace

// The handler code is printed by reading its four bytes in memory order, with an explicit length
// because no terminator follows them. Each number is printed beside its tick, so a failure shows a
// value that stayed behind although its option is off.
void PrintTo(const CompressionChoice& c, std::ostream* os) {
    *os << std::string(reinterpret_cast<const char*>(&c.fccHandler), 4) << " q" << c.quality << " keys "
        << c.useKeyFrameEvery << "/" << c.keyFrameEvery << " rate " << c.useDataRate << "/"
        << c.bytesPerSecond << " size " << static_cast<int>(c.frameSize) << " smooth " << c.smoothFlicker;
}

namespace {

using namespace vfw;

// Each test gets an open session with one 8x8 source stream and an owner window whose scripted
// dialog answers for the user. The dialog also records the offers, flags and choice it was shown,
// which is how the tests see what the library passed to it.
class SaveOptionsTest : public VideoLibraryTest {
protected:
    void SetUp() override {
        VideoLibraryTest::SetUp();
        // The last confirmed choice outlives a single test, so it is put back to full frames here.
        // Without that, a choice confirmed in one test would be preselected in the next, and
        // results would depend on the order of the tests.
        LastConfirmedChoice() = CompressionChoice{};
        LastConfirmedChoice().fccHandler = FullFramesHandler;
        ASSERT_EQ(session_.Open(), 0);
        ASSERT_EQ(session_.CreateStream(MakeTestBitmap(8, 8, 0)), 0);
    }
    // AVISaveOptions takes an array of streams and an array of record pointers; with a count of 1
    // the addresses of single variables serve as both. The default flags of 3 ask for the key
    // frame interval and the data rate. It returns 1 when confirmed, 0 when cancelled, or an error
    // code.
    int32_t Ask(AVI_SAVE_OPTIONS& record, uint32_t flags = 3) {
        AVI_SAVE_OPTIONS* pointer = &record;
        return AVISaveOptions(owner_.hwnd, flags, 1, &session_.plain, &pointer);
    }
    // Sets only handler and quality; the remaining fields keep the defaults of CompressionChoice,
    // so neither the interval nor the data rate is ticked unless a test does so.
    CompressionChoice Choice(const char* handler, int32_t quality = 7500) {
        CompressionChoice c;
        c.fccHandler = MakeFourCC(handler);
        c.quality = quality;
        return c;
    }

    ScriptedOwnerWindow owner_;
    MovieSession session_{PathFor("options.avi")};
};

TEST_F(SaveOptionsTest, OffersUncompressedFirstAndTheCompressorsThisFFmpegHas) {
    AVI_SAVE_OPTIONS record{};
    ASSERT_EQ(Ask(record), 1);
    std::vector<uint32_t> handlers;
    for (const CompressorOffer& o : owner_.dialog.shownOffers)
        handlers.push_back(o.fccHandler);
    ASSERT_FALSE(handlers.empty());
    EXPECT_EQ(owner_.dialog.shownOffers.front().name, "Full Frames (Uncompressed)");
    EXPECT_EQ(handlers.front(), FullFramesHandler);
    for (const char* always : {"MJPG", "XVID", "FFV1", "HFYU"})
        EXPECT_NE(std::find(handlers.begin(), handlers.end(), MakeFourCC(always)), handlers.end()) << always;
    // libx264 is an optional part of an FFmpeg build, so the check goes both ways: H264 must be
    // offered when the encoder exists and must be absent when it does not.
    const bool x264 = avcodec_find_encoder_by_name("libx264") != nullptr;
    EXPECT_EQ(std::find(handlers.begin(), handlers.end(), MakeFourCC("H264")) != handlers.end(), x264);
    EXPECT_EQ(owner_.dialog.shownFlags, 3u);
}

TEST_F(SaveOptionsTest, ZeroFilledRecordStartsFromTheChoiceConfirmedLast) {
    AVI_SAVE_OPTIONS first{};
    ASSERT_EQ(Ask(first), 1);
    EXPECT_EQ(owner_.dialog.shownChoice.fccHandler, FullFramesHandler) << "nothing confirmed yet";
    EXPECT_EQ(first.fccType, StreamTypeVideo);
    EXPECT_EQ(first.fccHandler, FullFramesHandler);
    // The dialog was asked for both the interval and the data rate, but the confirmed choice ticks
    // neither, so only the valid flag is set.
    EXPECT_EQ(first.dwFlags, AVICOMPRESSF_VALID);

    CompressionChoice mjpeg = Choice("MJPG", 5000);
    owner_.dialog.answer = mjpeg;
    AVI_SAVE_OPTIONS second{};
    ASSERT_EQ(Ask(second), 1);
    EXPECT_EQ(second.fccHandler, MakeFourCC("MJPG"));
    EXPECT_EQ(second.dwQuality, 5000u);

    // With no scripted answer the dialog confirms what it was shown. The third record therefore
    // gets MJPG and 5000 from the remembered choice, not from the script.
    owner_.dialog.answer.reset();
    AVI_SAVE_OPTIONS third{};
    ASSERT_EQ(Ask(third), 1);
    EXPECT_EQ(owner_.dialog.shownChoice.fccHandler, MakeFourCC("MJPG"));
    EXPECT_EQ(owner_.dialog.shownChoice.quality, 5000);
    EXPECT_EQ(third.fccHandler, MakeFourCC("MJPG"));
}

TEST_F(SaveOptionsTest, FilledRecordPreselectsItsOwnValues) {
    AVI_SAVE_OPTIONS record{};
    record.fccHandler = MakeFourCC("XVID");
    record.dwQuality = 3000;
    // The interval and the data rate count as ticked through their flags; the two numbers set
    // below supply the values. The remembered choice is still full frames at this point, so what
    // the dialog shows must have come from the record.
    record.dwFlags = AVICOMPRESSF_VALID | AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_DATARATE;
    record.dwKeyFrameEvery = 12;
    record.dwBytesPerSecond = 500000;
    ASSERT_EQ(Ask(record), 1);
    const CompressionChoice& shown = owner_.dialog.shownChoice;
    EXPECT_EQ(shown.fccHandler, MakeFourCC("XVID"));
    EXPECT_EQ(shown.quality, 3000);
    EXPECT_TRUE(shown.useKeyFrameEvery);
    EXPECT_EQ(shown.keyFrameEvery, 12);
    EXPECT_TRUE(shown.useDataRate);
    EXPECT_EQ(shown.bytesPerSecond, 500000);
}

TEST_F(SaveOptionsTest, CancelReturnsZeroAndLeavesRecordAndMemoryAlone) {
    owner_.dialog.confirm = false;
    // An answer is scripted although the dialog is cancelled, so the checks below would notice if
    // it reached the record or the remembered choice.
    owner_.dialog.answer = Choice("MJPG");
    AVI_SAVE_OPTIONS record{};
    EXPECT_EQ(Ask(record), 0);
    AVI_SAVE_OPTIONS zero{};
    // Comparing the whole struct with a zero-filled one catches a change to any field, not just to
    // those the dialog normally fills.
    EXPECT_EQ(std::memcmp(&record, &zero, sizeof record), 0);
    EXPECT_EQ(LastConfirmedChoice().fccHandler, FullFramesHandler);
    AVI_SAVE_OPTIONS* pointer = &record;
    // Freeing a record that nothing was ever attached to still succeeds, so a caller can free
    // after a cancel as well.
    EXPECT_EQ(AVISaveOptionsFree(1, &pointer), 0);
}

// One scripted answer against one set of dialog flags. The expected flags also decide which of the
// two numbers must be present in the record.
struct RecordCase {
    const char* name;
    const char* handler;
    // Bit 1 asks for the key frame interval and bit 2 for the data rate, so 3 asks for both and 0
    // for neither.
    uint32_t dialogFlags;
    bool useKeyFrames;
    bool useDataRate;
    uint32_t expectedFlags;
};

void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.name;
}

// Deriving from SaveOptionsTest brings its SetUp, the scripted dialog and Ask; the second base
// only adds GetParam.
class SaveOptionsRecordTest : public SaveOptionsTest, public ::testing::WithParamInterface<RecordCase> {};

// The interval and the data rate reach the record only where the caller asked for them and the
// compressor has them.
TEST_P(SaveOptionsRecordTest, RecordCarriesWhatWasAskedAndOffered) {
    const RecordCase c = GetParam();
    if (FindCompressor(MakeFourCC(c.handler)) == nullptr) GTEST_SKIP();
    CompressionChoice answer = Choice(c.handler, 6000);
    answer.useKeyFrameEvery = c.useKeyFrames;
    // The interval and the rate are filled in even when their ticks are off. In the unticked case
    // the record must still hold 0 for both, which shows that the tick decides and not the number.
    answer.keyFrameEvery = 25;
    answer.useDataRate = c.useDataRate;
    answer.bytesPerSecond = 300 * 1024;
    owner_.dialog.answer = answer;
    AVI_SAVE_OPTIONS record{};
    ASSERT_EQ(Ask(record, c.dialogFlags), 1);
    EXPECT_EQ(record.fccHandler, MakeFourCC(c.handler));
    EXPECT_EQ(record.dwQuality, 6000u);
    EXPECT_EQ(record.dwFlags, c.expectedFlags);
    // A number may appear only together with its flag. When the caller did not ask, the user did
    // not tick or the compressor has no such option, the field stays 0.
    EXPECT_EQ(record.dwKeyFrameEvery, (c.expectedFlags & AVICOMPRESSF_KEYFRAMES) != 0 ? 25u : 0u);
    EXPECT_EQ(record.dwBytesPerSecond, (c.expectedFlags & AVICOMPRESSF_DATARATE) != 0 ? 300u * 1024 : 0u);
    // The answer leaves frame size and smoothing at their defaults, so nothing has to be attached
    // to the record.
    EXPECT_EQ(record.lpFormat, 0u);
    EXPECT_EQ(record.lpParms, 0u);
}

constexpr uint32_t V = AVICOMPRESSF_VALID;
constexpr uint32_t K = AVICOMPRESSF_KEYFRAMES;
constexpr uint32_t D = AVICOMPRESSF_DATARATE;

// In mpeg4_rate_only_asked both options are ticked but the flags are 2, so the record gets V | D,
// the rate of 307200 and an interval of 0. MJPG is asked for both and still loses the interval,
// while "DIB " and FFV1 lose both.
INSTANTIATE_TEST_SUITE_P(Records, SaveOptionsRecordTest,
                         ::testing::Values(RecordCase{"mpeg4_both", "XVID", 3, true, true, V | K | D},
                                           RecordCase{"mpeg4_unticked", "XVID", 3, false, false, V},
                                           RecordCase{"mpeg4_not_asked", "XVID", 0, true, true, V},
                                           RecordCase{"mpeg4_rate_only_asked", "XVID", 2, true, true, V | D},
                                           RecordCase{"h264_keys_only_asked", "H264", 1, true, true, V | K},
                                           RecordCase{"mjpeg_has_no_interval", "MJPG", 3, true, true, V | D},
                                           RecordCase{"raw_has_neither", "DIB ", 3, true, true, V},
                                           RecordCase{"ffv1_has_neither", "FFV1", 3, true, true, V}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveOptionsTest, AnswerNamingNoOfferedCompressorFails) {
    // The dialog does confirm here, but its handler matches none of the offers. The call must end
    // in an error rather than report success with a handler that cannot be used.
    owner_.dialog.answer = Choice("ZZZZ");
    AVI_SAVE_OPTIONS record{};
    EXPECT_EQ(Ask(record), AVIERR_NOCOMPRESSOR);
}

TEST_F(SaveOptionsTest, BadArgumentsFailWithoutShowingTheDialog) {
    AVI_SAVE_OPTIONS record{};
    AVI_SAVE_OPTIONS* pointer = &record;
    AVI_SAVE_OPTIONS* none = nullptr;
    // A number that no open stream is expected to have, to tell an unknown handle from the
    // malformed arguments below.
    PAVISTREAM bad = 4242;
    EXPECT_EQ(AVISaveOptions(owner_.hwnd, 3, 1, &bad, &pointer), AVIERR_BADHANDLE);
    EXPECT_EQ(AVISaveOptions(owner_.hwnd, 3, 0, &session_.plain, &pointer), AVIERR_BADPARAM);
    EXPECT_EQ(AVISaveOptions(owner_.hwnd, 3, 1, nullptr, &pointer), AVIERR_BADPARAM);
    EXPECT_EQ(AVISaveOptions(owner_.hwnd, 3, 1, &session_.plain, nullptr), AVIERR_BADPARAM);
    // Here the array exists but its only entry is null, unlike the line above, where the array
    // itself is missing.
    EXPECT_EQ(AVISaveOptions(owner_.hwnd, 3, 1, &session_.plain, &none), AVIERR_BADPARAM);
    // The arguments have to be checked before the dialog opens; a user should not fill it in for a
    // call that fails anyway.
    EXPECT_EQ(owner_.dialog.calls, 0);
    EXPECT_EQ(AVISaveOptionsFree(0, &pointer), AVIERR_BADPARAM);
    EXPECT_EQ(AVISaveOptionsFree(1, nullptr), AVIERR_BADPARAM);
}

// Sets every field, so a comparison of whole choices also covers the fields a test is not mainly
// about.
CompressionChoice Full(const char* handler, int32_t quality, bool keys, int32_t every, bool rate,
                       int32_t bytes, FrameSizeFit fit, bool smooth) {
    CompressionChoice c;
    c.fccHandler = MakeFourCC(handler);
    c.quality = quality;
    c.useKeyFrameEvery = keys;
    c.keyFrameEvery = every;
    c.useDataRate = rate;
    c.bytesPerSecond = bytes;
    c.frameSize = fit;
    c.smoothFlicker = smooth;
    return c;
}

// Without the dialog: a choice makes the record the dialog would have made, and the record gives
// the choice back, frame size and flicker smoothing included; what a compressor does not offer
// does not survive.
TEST_F(SaveOptionsTest, ChoiceRoundTripsThroughTheRecord) {
    // What goes into the record and what must come out of it. The two differ where the compressor
    // lacks an option or a value was out of range.
    struct Case {
        const char* name;
        CompressionChoice given;
        CompressionChoice back;
    };
    // Motion JPEG loses the interval of 30 and its tick but keeps the rate of 4096. In the last
    // case quality 20000 becomes 10000, the negative interval and rate become 0, and frame size 9,
    // which is no known size, falls back to the pictures' own.
    const Case cases[] = {
        {"defaults", Full("DIB ", 7500, false, 0, false, 0, FrameSizeFit::SameAsPictures, false),
         Full("DIB ", 7500, false, 0, false, 0, FrameSizeFit::SameAsPictures, false)},
        {"everything, MPEG-4",
         Full("XVID", 6000, true, 30, true, 500 * 1024, FrameSizeFit::Fit1920x1080, true),
         Full("XVID", 6000, true, 30, true, 500 * 1024, FrameSizeFit::Fit1920x1080, true)},
        {"Motion JPEG has no interval",
         Full("MJPG", 9000, true, 30, true, 4096, FrameSizeFit::Fit3840x2160, false),
         Full("MJPG", 9000, false, 0, true, 4096, FrameSizeFit::Fit3840x2160, false)},
        {"smoothing alone", Full("FFV1", 7500, false, 0, false, 0, FrameSizeFit::SameAsPictures, true),
         Full("FFV1", 7500, false, 0, false, 0, FrameSizeFit::SameAsPictures, true)},
        {"out of range comes into range",
         Full("DIB ", 20000, false, -4, false, -9, static_cast<FrameSizeFit>(9), false),
         Full("DIB ", 10000, false, 0, false, 0, FrameSizeFit::SameAsPictures, false)},
    };
    for (const Case& c : cases) {
        AVI_SAVE_OPTIONS record{};
        ASSERT_EQ(SaveOptionsFromChoice(c.given, 3, &record), 0) << c.name;
        CompressionChoice back;
        ASSERT_EQ(ChoiceFromSaveOptions(&record, &back), 0) << c.name;
        EXPECT_EQ(back, c.back) << c.name;
        // Worked out from the choice expected back, not from the one given: in the last case the
        // unknown frame size has already become the default, so nothing may be attached.
        const bool extras = c.back.frameSize != FrameSizeFit::SameAsPictures || c.back.smoothFlicker;
        EXPECT_EQ(record.lpParms != 0, extras) << c.name << ": only what is not the default is attached";
        // Freeing comes only after the record was read back, since the frame size and smoothing
        // are held in what lpParms refers to. It also resets the field to 0.
        AVI_SAVE_OPTIONS* pointer = &record;
        EXPECT_EQ(AVISaveOptionsFree(1, &pointer), 0);
        EXPECT_EQ(record.lpParms, 0u);
    }
    AVI_SAVE_OPTIONS record{};
    EXPECT_EQ(SaveOptionsFromChoice(Choice("ZZZZ"), 3, &record), AVIERR_NOCOMPRESSOR);
    EXPECT_EQ(SaveOptionsFromChoice(Choice("DIB "), 3, nullptr), AVIERR_BADPARAM);
    CompressionChoice choice;
    EXPECT_EQ(ChoiceFromSaveOptions(nullptr, &choice), AVIERR_BADPARAM);
    EXPECT_EQ(ChoiceFromSaveOptions(&record, nullptr), AVIERR_BADPARAM);
}

// Through the dialog: the confirmed frame size and smoothing come back from the record, the next
// dialog preselects them, and a record whose attachments were freed is refused rather than read
// as another choice.
TEST_F(SaveOptionsTest, DialogRecordCarriesFrameSizeAndSmoothingUntilFreed) {
    const CompressionChoice answer = Full("H264", 8000, false, 0, false, 0, FrameSizeFit::Fit2560x1440, true);
    // Confirming this answer both fills the record and becomes the remembered choice; the checks
    // below read it back from each of the two.
    owner_.dialog.answer = answer;
    AVI_SAVE_OPTIONS record{};
    ASSERT_EQ(Ask(record), 1);
    CompressionChoice back;
    ASSERT_EQ(ChoiceFromSaveOptions(&record, &back), 0);
    EXPECT_EQ(back.frameSize, FrameSizeFit::Fit2560x1440);
    EXPECT_TRUE(back.smoothFlicker);
    EXPECT_EQ(back.fccHandler, MakeFourCC("H264"));

    // Without a scripted answer the next dialog confirms what it was shown, so the zero-filled
    // record depends on the remembered choice alone.
    owner_.dialog.answer.reset();
    AVI_SAVE_OPTIONS next{};
    ASSERT_EQ(Ask(next), 1);
    EXPECT_EQ(owner_.dialog.shownChoice.frameSize, FrameSizeFit::Fit2560x1440) << "preselected";
    EXPECT_TRUE(owner_.dialog.shownChoice.smoothFlicker);
    AVI_SAVE_OPTIONS again = record;
    ASSERT_EQ(Ask(again), 1);
    EXPECT_EQ(owner_.dialog.shownChoice.frameSize, FrameSizeFit::Fit2560x1440) << "a filled record's own";

    // The copy must be taken before the free, which resets lpParms only in the record it is given.
    // The copy keeps the old value, so it stands for a caller that still holds a record whose
    // attachments are gone.
    const AVI_SAVE_OPTIONS copy = record;
    AVI_SAVE_OPTIONS* pointer = &record;
    ASSERT_EQ(AVISaveOptionsFree(1, &pointer), 0);
    EXPECT_EQ(ChoiceFromSaveOptions(&copy, &back), AVIERR_BADPARAM);
    // Making a stream from the stale copy must fail in the same way, and the handle must stay 0 so
    // that nothing appears to need releasing.
    EXPECT_EQ(AVIMakeCompressedStream(&session_.compressed, session_.plain, &copy, nullptr), AVIERR_BADPARAM);
    EXPECT_EQ(session_.compressed, 0);
}

TEST_F(SaveOptionsTest, PreselectedChoiceIsSetAndShownForAZeroFilledRecord) {
    // These are the values SetUp put into LastConfirmedChoice, so the preselected choice and the
    // last confirmed one are the same state.
    EXPECT_EQ(PreselectedChoice().fccHandler, FullFramesHandler);
    EXPECT_EQ(PreselectedChoice().frameSize, FrameSizeFit::SameAsPictures);
    EXPECT_FALSE(PreselectedChoice().smoothFlicker);
    // MJPG takes a data rate but no interval, and only the rate is ticked here. Nothing is dropped
    // on the way through the record, so the whole choice can be compared at the end.
    const CompressionChoice stored =
        Full("MJPG", 4000, false, 0, true, 2048, FrameSizeFit::Fit1280x720, true);
    SetPreselectedChoice(stored);
    EXPECT_EQ(PreselectedChoice(), stored);
    AVI_SAVE_OPTIONS record{};
    ASSERT_EQ(Ask(record), 1);
    EXPECT_EQ(owner_.dialog.shownChoice, stored);
    CompressionChoice back;
    ASSERT_EQ(ChoiceFromSaveOptions(&record, &back), 0);
    EXPECT_EQ(back, stored);

    // Values are brought into range when they are stored: quality -5, interval -1 and rate -1
    // become 0, and frame size -2 becomes the pictures' own. The two ticks stay set.
    SetPreselectedChoice(Full("XVID", -5, true, -1, true, -1, static_cast<FrameSizeFit>(-2), false));
    EXPECT_EQ(PreselectedChoice(), Full("XVID", 0, true, 0, true, 0, FrameSizeFit::SameAsPictures, false));
    // The stored choice had a frame size and smoothing, so confirming it attached data to the
    // record that has to be released.
    AVI_SAVE_OPTIONS* pointer = &record;
    AVISaveOptionsFree(1, &pointer);
}

TEST_F(SaveOptionsTest, ConfirmedChoiceDrivesTheMovie) {
    CompressionChoice answer = Choice("XVID");
    answer.useKeyFrameEvery = true;
    answer.keyFrameEvery = 2;
    owner_.dialog.answer = answer;
    // SetUp has already opened the file and created the source stream, so this test starts at the
    // dialog. The order from here is fixed: choose, make the compressed stream, set the format,
    // then write.
    ASSERT_EQ(session_.ChooseCompressor(owner_), 1);
    ASSERT_EQ(session_.MakeCompressed(), 0);
    // The frame has the same 8x8 size as the bitmap that SetUp created the stream from.
    const TestBitmap frame = MakeTestBitmap(8, 8, 0);
    ASSERT_EQ(session_.SetFormat(frame), 0);
    for (int p = 0; p < 4; ++p)
        ASSERT_EQ(session_.Write(p, frame), 0);
}

} // namespace
