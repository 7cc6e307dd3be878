// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "movie/FlickerRecord.h"
#include "movie/mAVIDecs.h"
#include "platform/OwnerWindows.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class BrightnessSurvey;
class FramesAhead;
class cDIB;
class IMessageBox;
class MovieFlicker;
class MovieHost;
class SizeMismatchMarker;
struct BitmapPicture;

// The choices one movie is made with.
struct MovieSettings {
    QString outputPath;
    // A file at outputPath is replaced when the movie is done; without, the movie takes the name
    // only while it is free then.
    bool replace = true;
    int32_t framesPerSecond = 15; // 1 to 30
    bool reverse = false;         // list positions from the last down to 0
    QString temporaryBitmap;      // where each picture is saved as a bitmap and read back
    HWND owner = 0;               // owner of the compression options dialog
    // What the file is written as; the name has no say in it.
    vfw::MovieContainer container = vfw::MovieContainer::Avi;
    // Given: the movie is compressed so, and no dialog is shown (a movie made without a window).
    std::optional<CompressionChoice> compression;
    // The next marked pictures decoded on worker threads while the loop works; off, each picture
    // is decoded at its turn only.
    bool readAhead = true;
    // Runs on a read-ahead worker before each decode (tests hold workers there).
    std::function<void(const QString& path)> beforeReadAheadDecode;
    // The brightness of the marked pictures, measured for the compression dialog's strip, which
    // flicker smoothing then takes instead of measuring again; without it a survey of the run's
    // own is made when smoothing is chosen.
    std::shared_ptr<BrightnessSurvey> brightness;
};

enum class MovieOutcome {
    Finished,         // every position visited and the file completed
    Cancelled,        // stopped by the caller; the file keeps what was written
    OptionsCancelled, // the compression options dialog was cancelled
    NoFirstBitmap,    // entry 0's picture could not be read, so nothing fixes the frame size
    Stopped,          // a picture, the temporary bitmap or the list failed: StopReason() says which
    VideoCallFailed,  // Result() holds the failing call's code
    CompletionFailed, // every frame was written, but the file could not be completed
};

// Writes one movie from the marked entries of a list: the video library's calls, the first
// bitmap from entry 0, each marked picture decoded into the surface, saved as the temporary
// bitmap and read by a bitmap object, the size check against the first bitmap, the frame
// positions, the order, and what each failure means. Everything only a window does (focus,
// scroller, labels, preview, yields, Esc) is asked of the host.
//
// A run-time error of a step stops the movie (Stopped), except a picture the decoder cannot read,
// which leaves the surface's previous picture to be written again, and an invalid call (error 5),
// which is passed on: it ends the program, and that is the caller's to do.
class MovieWriter {
public:
    // `file` is where the movie file's handle is kept (the window keeps it where its Esc handler
    // can release it). `surface` is the picture each entry is decoded into.
    MovieWriter(MovieSettings settings, PAVIFILE& file, BitmapPicture& surface, SizeMismatchMarker& marker,
                IMessageBox& messages, MovieHost& host);
    // Releases what is still held.
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    MovieOutcome Run();

    // Releases the plain stream, the compressed stream and the file, those still held; the first
    // failure among the releases (a negative code from the one that completed the file), else 0.
    int32_t ReleaseHandles();

    int32_t Result() const { return result_; }
    const QString& StopReason() const { return stopReason_; }
    // The movie file's handle, kept after its release to ask what became of the movie; 0 when
    // none was opened.
    PAVIFILE OpenedFile() const { return opened_; }
    // The marked list positions when the frames began.
    int FramesPlanned() const { return framesPlanned_; }
    // The file the step under way reads or writes; empty between steps.
    const QString& WorkingOn() const { return workingOn_; }
    // What flicker smoothing did with each frame of the run; nothing when it was not chosen.
    const std::optional<FlickerRecord>& FlickerResult() const { return flickerResult_; }

private:
    MovieOutcome Steps();
    bool SetUpStreams();
    // How the movie ended, when the loop ended it before the last position.
    std::optional<MovieOutcome> WriteFrames();
    bool ReadFrameBitmap(int entry);
    bool DecodeIntoSurface(const QString& path);
    MovieOutcome Stop(const QString& reason);
    MovieOutcome StopAfterError(int number);

    MovieSettings settings_;
    PAVIFILE& file_;
    BitmapPicture& surface_;
    SizeMismatchMarker& marker_;
    IMessageBox& messages_;
    MovieHost& host_;

    std::unique_ptr<cDIB> dib_;
    std::unique_ptr<FramesAhead> ahead_; // for the length of one run
    std::unique_ptr<MovieFlicker> flicker_; // when the confirmed choice smooths flicker
    PAVIFILE opened_ = 0;
    int framesPlanned_ = 0;
    PAVISTREAM plain_ = 0;
    PAVISTREAM compressed_ = 0;
    int32_t result_ = 0; // the last video call's result
    bool haveFirstBitmap_ = false;
    bool surfaceIsCurrent_ = false; // the surface holds the picture of the position under way
    QString decodeFault_;           // why the position's picture did not decode, when it did not
    int firstWidth_ = 0;            // of the first bitmap, which every frame must have
    int firstHeight_ = 0;
    QString workingOn_;
    QString stopReason_;
    std::optional<FlickerRecord> flickerResult_;
};
