// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/AviRecords.h"
#include "video/BitmapFormat.h"
#include "video/CompressionChoice.h"
#include "video/Compressors.h"
#include "video/EncoderSettings.h"
#include "video/FrameWriter.h"
#include "video/MovieContainer.h"
#include "video/MovieFileEnd.h"
#include "video/MovieMuxer.h"

#include <map>
#include <memory>

namespace vfw {

// What stands behind a file handle.
struct MovieFile {
    MovieContainer Container = MovieContainer::Avi;
    std::unique_ptr<MovieMuxer> Muxer;
    std::unique_ptr<FrameWriter> Writer; // from the moment a stream format is set
    PAVISTREAM FormatStream = 0;         // the stream that set it; frames go there
    BitmapFormat Format;
    int64_t NextPosition = 0;
    bool HasStream = false;
    int32_t Failure = 0; // the first failed write; later writes repeat it

    // Flushes the compressor and closes the file, as playable as what was written allows.
    int32_t Complete();
};

// What stands behind a stream handle: a plain stream holds its file, a compressed stream holds
// its plain stream and carries the compressor.
struct MovieStream {
    PAVIFILE File = 0;
    PAVISTREAM Plain = 0;
    AVI_STREAM_INFO Info{};
    const Compressor* Codec = nullptr;
    EncoderSettings Settings;
    FrameSizeFit Fit = FrameSizeFit::SameAsPictures; // the size frames are scaled to
};

// The library's handle tables. Each handle carries the caller's one reference, which its release
// call gives up (after which the handle is stale for the caller), plus the holds of the objects
// built on it. An object goes when both are gone; a file completes then.
class AviHandles {
public:
    static AviHandles& Instance();

    PAVIFILE AddFile(std::unique_ptr<MovieFile> file);
    PAVISTREAM AddStream(std::unique_ptr<MovieStream> stream);

    // Objects whose handle the caller still holds; nullptr otherwise.
    MovieFile* CallerFile(PAVIFILE handle);
    MovieStream* CallerStream(PAVISTREAM handle);
    // The file a stream writes to, through its plain stream.
    MovieFile* FileOf(const MovieStream& stream);
    const MovieStream* PlainOf(const MovieStream& stream);

    // Remaining references, or AVIERR_BADHANDLE; AVIERR_FILEWRITE when this release completed
    // the file and completing it failed.
    int32_t ReleaseFile(PAVIFILE handle);
    int32_t ReleaseStream(PAVISTREAM handle);

    // Completes every open file and forgets every handle.
    void CompleteAll();

    // What became of a file handle's movie once it completed; nullptr while it is open, and for
    // a handle that was never a file.
    const MovieFileEnd* Ended(PAVIFILE handle) const;

private:
    template <class T> struct Entry {
        std::unique_ptr<T> Object;
        bool CallerHolds = true;
        int32_t Holds = 0;
        int32_t References() const { return (CallerHolds ? 1 : 0) + Holds; }
    };

    int32_t NewHandle();
    // Remaining references of the holder, or the failure of the completion they set off.
    int32_t DropFileHold(PAVIFILE handle);
    int32_t DropStreamHold(PAVISTREAM handle);
    // 0, or AVIERR_FILEWRITE (AVIERR_FILEEXISTS) when the file (of this stream) failed to complete.
    int32_t RemoveFile(PAVIFILE handle);
    int32_t CompleteFile(PAVIFILE handle, MovieFile& file);
    int32_t RemoveStream(PAVISTREAM handle);

    std::map<int32_t, Entry<MovieFile>> files_;
    std::map<int32_t, Entry<MovieStream>> streams_;
    std::map<int32_t, MovieFileEnd> ended_; // the latest ones
    int32_t lastHandle_ = 0x0A1F0000;
};

} // namespace vfw
