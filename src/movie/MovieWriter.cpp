// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/MovieWriter.h"

#include "bitmap/cDIB.h"
#include "movie/BrightnessSurvey.h"
#include "movie/FramesAhead.h"
#include "movie/MovieFlicker.h"
#include "movie/MovieHost.h"
#include "pictures/PictureCodec.h"
#include "platform/NativeNames.h"
#include "platform/RuntimeError.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <new>

MovieWriter::MovieWriter(MovieSettings settings, PAVIFILE& file, BitmapPicture& surface,
                         SizeMismatchMarker& marker, IMessageBox& messages, MovieHost& host)
    : settings_(std::move(settings)), file_(file), surface_(surface), marker_(marker), messages_(messages),
      host_(host) {}

MovieWriter::~MovieWriter() {
    ReleaseHandles();
}

MovieOutcome MovieWriter::Run() {
    // However the run ends, no worker outlives it and nothing read ahead stays in memory.
    const auto dropAhead = qScopeGuard([this] {
        ahead_.reset();
        if (flicker_) flickerResult_ = flicker_->Record();
        flicker_.reset();
        if (settings_.brightness) settings_.brightness->Stop();
    });
    try {
        return Steps();
    } catch (const RuntimeError& e) {
        if (e.Number() == ErrNo::InvalidCall) throw;
        return StopAfterError(e.Number());
    } catch (const std::bad_alloc&) {
        return StopAfterError(ErrNo::OutOfMemory);
    }
}

MovieOutcome MovieWriter::Steps() {
    const uint32_t mode = OF_WRITE | OF_CREATE | (settings_.replace ? 0 : OF_NOREPLACE);
    // An AVI movie names no file handler, as ever.
    const CLSID* handler = settings_.container == vfw::MovieContainer::Mp4 ? &CLSID_MP4File : nullptr;
    result_ = AVIFileOpen(&file_, NativeName(settings_.outputPath).constData(), mode, handler);
    if (result_ != 0) return MovieOutcome::VideoCallFailed;
    opened_ = file_;

    dib_ = std::make_unique<cDIB>(messages_, marker_);
    if (host_.EntryCount() == 0) return Stop(QStringLiteral("there are no pictures in the list"));
    host_.BeforeFirstBitmap();
    // The loop's first pictures decode while entry 0 is read here and the user chooses the compressor.
    if (settings_.readAhead) {
        ahead_ = std::make_unique<FramesAhead>(host_, settings_.reverse, settings_.beforeReadAheadDecode);
        ahead_->ExpectFrom(0, host_.EntryCount());
    }
    if (!ReadFrameBitmap(0)) return MovieOutcome::NoFirstBitmap;
    firstWidth_ = dib_->Width();
    firstHeight_ = dib_->Height();

    if (!SetUpStreams()) return result_ == 0 ? MovieOutcome::OptionsCancelled : MovieOutcome::VideoCallFailed;
    if (const std::optional<MovieOutcome> early = WriteFrames()) return *early;

    host_.BeforeCompletion();
    // The file is complete only once its handles are gone; the release that completes it says
    // whether that worked.
    result_ = ReleaseHandles();
    return result_ < 0 ? MovieOutcome::CompletionFailed : MovieOutcome::Finished;
}

bool MovieWriter::SetUpStreams() {
    AVI_STREAM_INFO streamInfo{};
    streamInfo.fccType = mmioStringToFOURCCA(streamtypeVIDEO, 0);
    streamInfo.fccHandler = 0;
    streamInfo.dwScale = 1;
    streamInfo.dwRate = static_cast<uint32_t>(settings_.framesPerSecond);
    streamInfo.dwSuggestedBufferSize = static_cast<uint32_t>(dib_->SizeImage());
    SetRect(&streamInfo.rcFrame, 0, 0, dib_->Width(), dib_->Height());
    // An MP4 movie keeps room for its index before the frames: for at most a frame per entry.
    if (settings_.container == vfw::MovieContainer::Mp4)
        streamInfo.dwLength = static_cast<uint32_t>(host_.EntryCount());
    result_ = AVIFileCreateStreamA(file_, &plain_, &streamInfo);
    if (result_ != 0) return false;

    AVI_SAVE_OPTIONS options{};
    AVI_SAVE_OPTIONS* optionsPointer = &options;
    const uint32_t offered = ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE;
    if (settings_.compression) {
        result_ = SaveOptionsFromChoice(*settings_.compression, offered, &options);
        if (result_ != 0) return false;
    } else {
        result_ = AVISaveOptions(settings_.owner, offered, 1, &plain_, &optionsPointer);
        if (result_ != 1) {
            AVISaveOptionsFree(1, &optionsPointer);
            return false;
        }
    }
    if (SmoothingChosen(options)) {
        if (!settings_.brightness)
            settings_.brightness = std::make_shared<BrightnessSurvey>(
                MarkedPictures(host_, settings_.reverse), host_.EntryPath(0));
        flicker_ =
            std::make_unique<MovieFlicker>(host_, settings_.reverse, QSize(dib_->Width(), dib_->Height()),
                                           std::make_unique<SurveyedPictureLevels>(settings_.brightness));
    } else if (settings_.brightness) {
        // Measured for the strip only: the movie needs none of it.
        settings_.brightness->Stop();
    }
    result_ = AVIMakeCompressedStream(&compressed_, plain_, &options, nullptr);
    if (result_ != 0) return false;
    result_ = AVIStreamSetFormat(compressed_, 0, dib_->PointerToBitmapInfo(), dib_->SizeBitmapInfo());
    if (result_ == 0 && ahead_) ahead_->LeaveRoomFor(AVIStreamCompressorBytes(compressed_), dib_->SizeImage());
    return result_ == 0;
}

std::optional<MovieOutcome> MovieWriter::WriteFrames() {
    int32_t framePosition = 0;
    const int count = host_.EntryCount();
    for (int p = 0; p < count; ++p)
        if (host_.IsMarked(p)) ++framesPlanned_;
    host_.BeforeFrames(count);
    for (int step = 0; step < count; ++step) {
        const int p = settings_.reverse ? count - 1 - step : step;
        host_.EnterPosition(p);
        // A folder change in one of the yields may have emptied the list under the loop.
        if (p >= host_.EntryCount()) return Stop(QStringLiteral("the picture list changed"));
        workingOn_.clear();
        host_.ShowPosition(p);
        // After a close nothing more may be written: the file has been completed.
        if (host_.StopRequested() == MovieStop::Now) return MovieOutcome::Cancelled;
        // The host's yield may have changed the list again; marks and the marker are read afresh.
        if (p < host_.EntryCount() && host_.IsMarked(p)) {
            if (ahead_) ahead_->ExpectFrom(step, count);
            ReadFrameBitmap(p);
            if (!surfaceIsCurrent_) host_.PictureNotDecoded(p, decodeFault_);
            if (flicker_)
                flicker_->Frame(p, *dib_, surfaceIsCurrent_ ? &surface_ : nullptr, !marker_.IsRaised());
            if (!marker_.IsRaised()) {
                result_ = AVIStreamWrite(compressed_, framePosition, 1, dib_->PointerToBits(),
                                         dib_->SizeImage(), AVIIF_KEYFRAME, nullptr, nullptr);
                if (result_ != 0) return MovieOutcome::VideoCallFailed;
                host_.FrameWritten(p, surfaceIsCurrent_);
                host_.Yield();
            } else if (surfaceIsCurrent_) {
                host_.PictureOfAnotherSize(p, QSize(dib_->Width(), dib_->Height()),
                                           QSize(firstWidth_, firstHeight_));
            }
            marker_.SetRaised(false);
            ++framePosition;
        }
        host_.Yield();
        if (host_.StopRequested() != MovieStop::None) {
            workingOn_.clear();
            return MovieOutcome::Cancelled;
        }
    }
    return std::nullopt;
}

// Decodes entry `entry` into the surface, saves it as the temporary bitmap and reads that back.
// A picture that does not decode leaves the surface's previous picture, which is written again.
bool MovieWriter::ReadFrameBitmap(int entry) {
    const QString picture = host_.EntryPath(entry);
    workingOn_ = picture;
    const bool decoded = DecodeIntoSurface(picture);
    surfaceIsCurrent_ = decoded;
    // The first frame fixes the movie's size and format: nothing earlier may stand in for it.
    if (!decoded && !haveFirstBitmap_) return false;
    workingOn_ = settings_.temporaryBitmap;
    SavePictureAsBitmap(surface_, settings_.temporaryBitmap);
    const bool read = dib_->CreateFromFile(settings_.temporaryBitmap);
    workingOn_.clear();
    if (read) haveFirstBitmap_ = true;
    return read;
}

// The one place a picture reaches the surface: a frame's picture read ahead by a worker from the
// file as it is now, or else decoded here on the spot (the first bitmap always is). False when the
// file is not a picture the decoder can read; the surface then keeps what it held. Other failures
// are raised.
bool MovieWriter::DecodeIntoSurface(const QString& path) {
    if (ahead_ && haveFirstBitmap_ && ahead_->TakeInto(path, surface_)) return true;
    try {
        LoadPictureForSaving(path, surface_);
        return true;
    } catch (const RuntimeError& e) {
        if (e.Number() != ErrNo::NotAPicture) throw;
        decodeFault_ = PictureFaultText(e);
        return false;
    }
}

int32_t MovieWriter::ReleaseHandles() {
    // A release answers with the references left, or a negative code when it completed the file
    // and that failed.
    int32_t failure = 0;
    auto keep = [&failure](int32_t result) {
        if (result < 0 && failure == 0) failure = result;
    };
    if (plain_ != 0) keep(AVIStreamRelease(plain_));
    plain_ = 0;
    if (compressed_ != 0) keep(AVIStreamRelease(compressed_));
    compressed_ = 0;
    if (file_ != 0) keep(AVIFileRelease(file_));
    file_ = 0;
    return failure;
}

MovieOutcome MovieWriter::Stop(const QString& reason) {
    stopReason_ = reason;
    return MovieOutcome::Stopped;
}

MovieOutcome MovieWriter::StopAfterError(int number) {
    const QString name = QFileInfo(workingOn_).fileName();
    const QString description = ErrorDescription(number);
    return Stop(name.isEmpty() ? description : name + QStringLiteral(": ") + description);
}
