// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/MovieSession.h"

// Takes one movie through the AVIFile calls, from opening the file to the releases. Each call
// leaves its handle in a member that the next ones take, so the order is Open, CreateStream, an
// options record from the dialog or by hand, MakeCompressed, SetFormat, then Write. Results come
// back unchanged for the test to judge. A failed ASSERT in WriteMovie returns early, and this
// destructor then releases whatever handles the session still holds.
MovieSession::~MovieSession() {
    ReleaseAll();
}

int32_t MovieSession::Open() {
    return AVIFileOpen(&file, path_.c_str(), mode, handler_);
}

int32_t MovieSession::CreateStream(const TestBitmap& first, uint32_t rate, uint32_t scale, uint32_t length) {
    AVI_STREAM_INFO info{};
    info.dwLength = length;
    info.fccType = mmioStringToFOURCCA(streamtypeVIDEO, 0);
    info.dwScale = scale;
    info.dwRate = rate;
    info.dwSuggestedBufferSize = static_cast<uint32_t>(first.bits.size());
    SetRect(&info.rcFrame, 0, 0, first.width, first.height);
    return AVIFileCreateStreamA(file, &plain, &info);
}

int32_t MovieSession::ChooseCompressor(ScriptedOwnerWindow& owner) {
    options_ = AVI_SAVE_OPTIONS{};
    // AVISaveOptions takes an array of record pointers, one per stream. With one stream, the
    // address of this pointer serves as that array.
    AVI_SAVE_OPTIONS* pointer = &options_;
    const int32_t result =
        AVISaveOptions(owner.hwnd, ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE, 1, &plain, &pointer);
    // Only 1 keeps the record for MakeCompressed; any other result gives back what the call put
    // into it.
    if (result != 1) AVISaveOptionsFree(1, &pointer);
    return result;
}

int32_t MovieSession::MakeCompressed() {
    return AVIMakeCompressedStream(&compressed, plain, &options_, nullptr);
}

int32_t MovieSession::SetFormat(const TestBitmap& first) {
    return AVIStreamSetFormat(compressed, 0, first.info.data(), static_cast<int32_t>(first.info.size()));
}

int32_t MovieSession::Write(int32_t position, const TestBitmap& frame) {
    return AVIStreamWrite(compressed, position, 1, frame.bits.data(), static_cast<int32_t>(frame.bits.size()),
                          AVIIF_KEYFRAME, nullptr, nullptr);
}

// Zeroing the handles makes a second call do nothing, which the destructor relies on after an
// explicit release.
void MovieSession::ReleaseAll() {
    if (plain != 0) AVIStreamRelease(plain);
    if (compressed != 0) AVIStreamRelease(compressed);
    if (file != 0) AVIFileRelease(file);
    plain = compressed = file = 0;
}

// Unlike ReleaseAll, this passes the handles on without testing for 0, so that there are three
// results to compare.
QStringList MovieSession::ReleaseAllReporting() {
    QStringList results;
    results << QString::number(AVIStreamRelease(plain)) << QString::number(AVIStreamRelease(compressed))
            << QString::number(AVIFileRelease(file));
    plain = compressed = file = 0;
    return results;
}

void MovieSession::WriteMovie(const std::string& path, const AVI_SAVE_OPTIONS& options,
                              const std::vector<TestBitmap>& frames, uint32_t rate, uint32_t scale,
                              const void* handler) {
    // The frames must not be empty, since the first one describes the stream and its format.
    MovieSession s(path, handler);
    ASSERT_EQ(s.Open(), 0);
    ASSERT_EQ(s.CreateStream(frames.front(), rate, scale), 0);
    s.UseOptions(options);
    ASSERT_EQ(s.MakeCompressed(), 0);
    ASSERT_EQ(s.SetFormat(frames.front()), 0);
    for (size_t i = 0; i < frames.size(); ++i)
        ASSERT_EQ(s.Write(static_cast<int32_t>(i), frames[i]), 0) << "frame " << i;
    s.ReleaseAll();
}

AVI_SAVE_OPTIONS OptionsFor(uint32_t handler, uint32_t quality, uint32_t keyFrameEvery) {
    AVI_SAVE_OPTIONS options{};
    options.fccType = vfw::StreamTypeVideo;
    options.fccHandler = handler;
    options.dwQuality = quality;
    options.dwFlags = vfw::AVICOMPRESSF_VALID;
    // An interval of 0 leaves the key-frame flag off and dwFlags at AVICOMPRESSF_VALID alone.
    if (keyFrameEvery != 0) {
        options.dwFlags |= vfw::AVICOMPRESSF_KEYFRAMES;
        options.dwKeyFrameEvery = keyFrameEvery;
    }
    return options;
}

void VideoLibraryTest::SetUp() {
    ASSERT_TRUE(folder_.isValid());
    AVIFileInit();
}

void VideoLibraryTest::TearDown() {
    AVIFileExit();
}

std::string VideoLibraryTest::PathFor(const std::string& name) const {
    return folder_.filePath(QString::fromStdString(name)).toStdString();
}
