// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/AviFile.h"

#include "video/AviHandles.h"
#include "video/EncodedFrameWriter.h"
#include "video/FrameSizeFit.h"
#include "video/Guarded.h"
#include "video/JpegStripFrameWriter.h"
#include "video/MovieFileOutput.h"
#include "video/RawFrameWriter.h"
#include "video/SaveOptionsChoice.h"
#include "video/ScaledFrameWriter.h"

extern "C" {
#include <libavutil/log.h>
#include <libavutil/rational.h>
}

#include <climits>
#include <cstring>

namespace vfw {

namespace {

AviHandles& Handles() {
    return AviHandles::Instance();
}

// The length of one position in seconds, as a reduced fraction: dwScale 1000 and dwRate 25000 give
// 1/25. The fields are unsigned 32-bit while AVRational holds ints, so av_reduce keeps both parts
// within INT_MAX, approximating if it must. AVIFileCreateStreamA has already refused zeros.
AVRational PositionBase(const AVI_STREAM_INFO& info) {
    int num = 0;
    int den = 0;
    av_reduce(&num, &den, info.dwScale, info.dwRate, INT_MAX);
    return AVRational{num, den};
}

// szName may fill its whole array without a terminator, so the length is bounded by the array's
// size.
std::string StreamName(const AVI_STREAM_INFO& info) {
    return std::string(info.szName, strnlen(info.szName, sizeof info.szName));
}

// Creates the writer that feeds the muxer. `format` is what the compressor receives, already
// scaled if a scaler is used, and `writer` is an output of its own because the result may go
// behind a scaler. Rate and scale come from the plain stream, codec and settings from the stream
// whose format is set.
int32_t StartCompressor(MovieFile& file, const MovieStream& stream, const MovieStream& plain,
                        const BitmapFormat& format, std::unique_ptr<FrameWriter>& writer) {
    const AVRational positionBase = PositionBase(plain.Info);
    const Compressor* compressor = stream.Codec != nullptr ? stream.Codec : FindCompressor(FullFramesHandler);
    // Checked here as well as in AVIMakeCompressedStream, because a plain stream never passes
    // through that call and falls back to full frames.
    if (!ContainerTakes(file.Container, compressor->Handler)) return AVIERR_NOCOMPRESSOR;
    if (compressor->EncoderName == nullptr)
        return RawFrameWriter::Create(*file.Muxer, format, positionBase, writer);
    // Motion JPEG straight from 24-bit rows, unless a data rate asks for FFmpeg's rate control.
    if (compressor->Handler == MakeFourCC("MJPG") && format.BitCount == 24 && stream.Settings.BitRate == 0)
        return JpegStripFrameWriter::Create(*file.Muxer, format, stream.Settings.JpegQuality, positionBase,
                                            writer);
    // Everything else with an encoder ends here, including Motion JPEG from 8-bit or 32-bit rows
    // or with a data rate set.
    return EncodedFrameWriter::Create(*file.Muxer, format, *compressor, stream.Settings, positionBase,
                                      writer);
}

// The compressor for the movie's frame size: the pictures' own, or a scaler in front of it.
int32_t StartWriter(MovieFile& file, const MovieStream& stream, const MovieStream& plain,
                    const BitmapFormat& format) {
    // The muxer gets the name and the expected length before any writer is created on it.
    file.Muxer->SetStreamName(StreamName(plain.Info));
    file.Muxer->SetExpectedPositions(plain.Info.dwLength);
    const FrameSize size = FitFrameSize({format.Width, format.Height}, stream.Fit);
    if (size == FrameSize{format.Width, format.Height})
        return StartCompressor(file, stream, plain, format, file.Writer);
    // The compressor is built for the scaled format first, then handed to the scaler. file.Writer
    // is filled only by the last step, so a compressor that fails to start never lands there.
    const BitmapFormat scaled = ScaledFrameWriter::ScaledFormat(format, size);
    std::unique_ptr<FrameWriter> compressor;
    if (int32_t result = StartCompressor(file, stream, plain, scaled, compressor); result != AVIERR_OK)
        return result;
    return ScaledFrameWriter::Create(format, scaled, std::move(compressor), file.Writer);
}

} // namespace

void AVIFileInit() {
    // The program has no console; FFmpeg's notices would only clutter a terminal.
    av_log_set_level(AV_LOG_ERROR);
}

void AVIFileExit() {
    // The result of completing has no way back to the caller here; AVIFileEnded reports it for
    // each of the latest files.
    Guarded([] {
        Handles().CompleteAll();
        return AVIERR_OK;
    });
}

// Once the pointers are checked, the handle is set to 0, which is never a valid handle, so every
// later failure leaves that value. The movie belongs to this call until AddFile; an early return
// destroys it without it ever entering the table.
int32_t AVIFileOpen(PAVIFILE* file, const char* path, uint32_t mode, const void* handlerClass) {
    return Guarded([&] {
        if (file == nullptr || path == nullptr) return AVIERR_BADPARAM;
        *file = 0;
        if ((mode & OF_CREATE) == 0) return AVIERR_UNSUPPORTED; // this library only writes new movies
        auto movie = std::make_unique<MovieFile>();
        if (!ContainerOfHandler(handlerClass, movie->Container)) return AVIERR_UNSUPPORTED;
        if (*path == '\0') return AVIERR_FILEOPEN;
        if (int32_t result =
                MovieMuxer::Create(path, movie->Container, (mode & OF_NOREPLACE) == 0, movie->Muxer);
            result != AVIERR_OK)
            return result;
        *file = Handles().AddFile(std::move(movie));
        return AVIERR_OK;
    });
}

// Looks only among completed files, so an open file gives AVIERR_BADHANDLE just like an unknown
// handle. `*end` is written on success only.
int32_t AVIFileEnded(PAVIFILE file, MovieFileEnd* end) {
    return Guarded([&] {
        if (end == nullptr) return AVIERR_BADPARAM;
        const MovieFileEnd* ended = Handles().Ended(file);
        if (ended == nullptr) return AVIERR_BADHANDLE;
        *end = *ended;
        return AVIERR_OK;
    });
}

// Goes straight to the outputs and leaves the handle table alone, since that table belongs to one
// thread and this call may come from another. It returns a list rather than a code, so it catches
// exceptions itself, and one then yields an empty list.
std::vector<MovieFileEnd> AVIFileEndAtOnce() {
    try {
        return MovieFileOutput::EndAllAtOnce();
    } catch (...) {
        return {};
    }
}

int32_t AVIFileCreateStreamA(PAVIFILE fileHandle, PAVISTREAM* stream, const AVI_STREAM_INFO* info) {
    return Guarded([&] {
        if (stream == nullptr) return AVIERR_BADPARAM;
        *stream = 0;
        MovieFile* file = Handles().CallerFile(fileHandle);
        if (file == nullptr) return AVIERR_BADHANDLE;
        // Both fields form the time base in PositionBase, where a zero would give no usable
        // duration.
        if (info == nullptr || info->dwRate == 0 || info->dwScale == 0) return AVIERR_BADPARAM;
        // HasStream is not cleared when the stream is released, so a second stream is refused even
        // then.
        if (info->fccType != StreamTypeVideo || file->HasStream) return AVIERR_UNSUPPORTED;
        auto created = std::make_unique<MovieStream>();
        created->File = fileHandle;
        created->Info = *info;
        file->HasStream = true;
        *stream = Handles().AddStream(std::move(created));
        return AVIERR_OK;
    });
}

// Adds a second stream that refers to the plain one and carries the codec, settings and frame
// size. No encoder starts yet: that waits for AVIStreamSetFormat, when the bitmap format is known.
int32_t AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM plainHandle,
                                const AVI_SAVE_OPTIONS* options, const void*) {
    return Guarded([&] {
        if (compressed == nullptr) return AVIERR_BADPARAM;
        *compressed = 0;
        MovieStream* plain = Handles().CallerStream(plainHandle);
        if (plain == nullptr) return AVIERR_BADHANDLE;
        if (options == nullptr) return AVIERR_BADPARAM;
        MovieFile* file = Handles().FileOf(*plain);
        if (file == nullptr) return AVIERR_BADHANDLE;
        // A compressed stream cannot be wrapped again, and once a writer exists the movie's
        // compressor is settled.
        if (plain->Plain != 0 || file->Writer) return AVIERR_UNSUPPORTED;
        const Compressor* compressor = FindCompressor(options->fccHandler);
        if (compressor == nullptr || !ContainerTakes(file->Container, compressor->Handler))
            return AVIERR_NOCOMPRESSOR;
        auto created = std::make_unique<MovieStream>();
        created->Plain = plainHandle;
        created->Info = plain->Info;
        created->Codec = compressor;
        created->Settings = SettingsFromOptions(*compressor, *options);
        // Read before AddStream, so a record whose attachments are gone leaves neither a new
        // stream nor an extra hold on the plain one.
        ChoiceExtras extras;
        if (!ChoiceExtrasOf(*options, extras)) return AVIERR_BADPARAM;
        created->Fit = extras.frameSize;
        *compressed = Handles().AddStream(std::move(created));
        return AVIERR_OK;
    });
}

// Accepts either the plain or the compressed stream; the one used here decides whether a codec
// applies and is then the only one AVIStreamWrite accepts.
int32_t AVIStreamSetFormat(PAVISTREAM streamHandle, int32_t position, const void* formatBytes, int32_t size) {
    return Guarded([&] {
        MovieStream* stream = Handles().CallerStream(streamHandle);
        if (stream == nullptr) return AVIERR_BADHANDLE;
        MovieFile* file = Handles().FileOf(*stream);
        const MovieStream* plain = Handles().PlainOf(*stream);
        if (file == nullptr || plain == nullptr) return AVIERR_BADHANDLE;
        if (formatBytes == nullptr || size <= 0) return AVIERR_BADPARAM;
        if (file->Writer) {
            // The same format again is no change; a new one mid-stream is not written.
            const auto* bytes = static_cast<const uint8_t*>(formatBytes);
            // The handle counts too: the same bytes set through the file's other stream are
            // refused, because the writer was built for this one.
            const bool same = streamHandle == file->FormatStream &&
                              std::vector<uint8_t>(bytes, bytes + size) == file->Format.Bytes;
            return same ? AVIERR_OK : AVIERR_UNSUPPORTED;
        }
        if (position != 0) return AVIERR_BADPARAM;
        if (file->Failure != 0) return file->Failure;
        BitmapFormat format;
        if (int32_t result = ReadBitmapFormat(formatBytes, size, format); result != AVIERR_OK) return result;
        if (int32_t result = StartWriter(*file, *stream, *plain, format); result != AVIERR_OK) {
            // A set Writer means ready to write, here and in AVIStreamWrite, so nothing half
            // started may stay.
            file->Writer.reset();
            // A header that could not be written leaves nothing to retry; a refused format can be
            // followed by another one.
            if (file->Muxer->Failed()) file->Failure = AVIERR_FILEWRITE;
            return result;
        }
        // Recorded only after the writer stands, so whoever finds a Writer also finds its format
        // and stream.
        file->Format = std::move(format);
        file->FormatStream = streamHandle;
        return AVIERR_OK;
    });
}

// The result stays 0 for a bad handle, a plain stream, a missing format or an exception, so
// callers cannot tell these apart.
int64_t AVIStreamCompressorBytes(PAVISTREAM streamHandle) {
    int64_t bytes = 0;
    Guarded([&] {
        const MovieStream* stream = Handles().CallerStream(streamHandle);
        const MovieFile* file = stream != nullptr ? Handles().FileOf(*stream) : nullptr;
        if (file == nullptr || !file->Writer || stream->Codec == nullptr) return AVIERR_OK;
        // Repeats the size calculation of StartWriter, because the encoder's memory depends on the
        // scaled frame, not on the picture.
        const FrameSize size = FitFrameSize({file->Format.Width, file->Format.Height}, stream->Fit);
        bytes = CompressorHeldBytes(*stream->Codec, stream->Settings, size.width, size.height);
        return AVIERR_OK;
    });
    return bytes;
}

// Checks come before the write and leave the file as it was, so a call refused for its arguments
// can be repeated with better ones. Only a failure of the writer itself marks the file as failed.
// Both counts start at 0 and are filled only on success.
int32_t AVIStreamWrite(PAVISTREAM streamHandle, int32_t position, int32_t samples, const void* data,
                       int32_t size, uint32_t flags, int32_t* samplesWritten, int32_t* bytesWritten) {
    return Guarded([&] {
        if (samplesWritten != nullptr) *samplesWritten = 0;
        if (bytesWritten != nullptr) *bytesWritten = 0;
        MovieStream* stream = Handles().CallerStream(streamHandle);
        if (stream == nullptr) return AVIERR_BADHANDLE;
        MovieFile* file = Handles().FileOf(*stream);
        if (file == nullptr) return AVIERR_BADHANDLE;
        // A file that failed (also while its header was written) says so to every later write.
        if (file->Failure != 0) return file->Failure;
        if (!file->Writer) return AVIERR_NODATA;
        if (streamHandle != file->FormatStream) return AVIERR_UNSUPPORTED;
        // With NextPosition 5, position 4 is refused, 5 continues and 8 skips three positions,
        // after which 9 is the lowest accepted.
        if (samples != 1 || data == nullptr || position < file->NextPosition) return AVIERR_BADPARAM;
        if (size < file->Format.ImageSize) return AVIERR_BADSIZE;
        int32_t written = 0;
        const int32_t result = file->Writer->Write(position, static_cast<const uint8_t*>(data),
                                                   (flags & AVIIF_KEYFRAME) != 0, written);
        if (result != AVIERR_OK) {
            // Kept for good: later writes return this code without reaching the writer, while
            // releasing the file still completes it.
            file->Failure = result;
            return result;
        }
        // Widened before adding, so a position of INT32_MAX does not overflow.
        file->NextPosition = static_cast<int64_t>(position) + 1;
        if (samplesWritten != nullptr) *samplesWritten = 1;
        if (bytesWritten != nullptr) *bytesWritten = written;
        return AVIERR_OK;
    });
}

// Each handle carries one reference of the caller, so a second release gives AVIERR_BADHANDLE.
// Releasing a stream may complete the file when nothing else holds it.
int32_t AVIStreamRelease(PAVISTREAM stream) {
    return Guarded([&] { return Handles().ReleaseStream(stream); });
}

int32_t AVIFileRelease(PAVIFILE file) {
    return Guarded([&] { return Handles().ReleaseFile(file); });
}

} // namespace vfw
