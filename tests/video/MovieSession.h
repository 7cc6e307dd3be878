// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "movie/mAVIDecs.h"
#include "video/CompressionDialogScript.h"
#include "video/TestBitmaps.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

// Drives the library the way the movie command does: open, stream, dialog, compressor, format,
// frames, releases. Each step keeps the handles so a test can stop anywhere and go on by hand.
class MovieSession {
public:
    // `handler`: the file handler AVIFileOpen is given (nullptr: AVI).
    explicit MovieSession(std::string path, const void* handler = nullptr)
        : path_(std::move(path)), handler_(handler) {}
    ~MovieSession();

    int32_t Open();
    // Plain stream at `rate` / `scale` for bitmaps like `first`, `length` positions expected.
    int32_t CreateStream(const TestBitmap& first, uint32_t rate = 15, uint32_t scale = 1, uint32_t length = 0);
    // The dialog (answered by `owner`), flags 3 as the command passes them.
    int32_t ChooseCompressor(ScriptedOwnerWindow& owner);
    // Or a record built by hand.
    void UseOptions(const AVI_SAVE_OPTIONS& options) { options_ = options; }
    int32_t MakeCompressed();
    int32_t SetFormat(const TestBitmap& first);
    int32_t Write(int32_t position, const TestBitmap& frame);
    // The command's release order: plain stream, compressed stream, file.
    void ReleaseAll();
    // The same, with each release's result, in that order.
    QStringList ReleaseAllReporting();

    // Open, stream, compressor from `options`, format, one frame per bitmap at positions 0, 1, ...
    // and the releases. ADD_FAILURE on the first non-zero result.
    static void WriteMovie(const std::string& path, const AVI_SAVE_OPTIONS& options,
                           const std::vector<TestBitmap>& frames, uint32_t rate = 15, uint32_t scale = 1,
                           const void* handler = nullptr);

    uint32_t mode = OF_WRITE | OF_CREATE; // for Open
    PAVIFILE file = 0;
    PAVISTREAM plain = 0;
    PAVISTREAM compressed = 0;
    AVI_SAVE_OPTIONS options_{};

private:
    std::string path_;
    const void* handler_ = nullptr;
};

// Options naming a compressor, as the dialog fills them: no data rate, and a key-frame interval
// only when `keyFrameEvery` is not 0.
AVI_SAVE_OPTIONS OptionsFor(uint32_t handler, uint32_t quality = 7500, uint32_t keyFrameEvery = 0);

// A fresh temporary folder per test; the library is exited after every test.
class VideoLibraryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string PathFor(const std::string& name) const;
    QTemporaryDir folder_;
};
