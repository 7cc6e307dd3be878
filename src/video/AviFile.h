// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/OwnerWindows.h"
#include "video/AviErrors.h"
#include "video/AviRecords.h"
#include "video/CompressionChoice.h"
#include "video/MovieContainer.h"
#include "video/MovieFileEnd.h"

#include <vector>

// The video file library: writes one movie per file, an AVI or an MP4 file, one video stream per
// file, frames uncompressed or through a compressor chosen in the compression-options dialog.
//
// Life cycle. A file completes (compressor flushed, index and headers written, file closed and
// put in place) when its last handle goes: the file holds itself, each stream holds its file, a
// compressed stream holds its plain stream. AVIFileExit completes every file still open and
// invalidates every handle; the library stays usable afterwards, so AVIFileInit is needed at most
// once.
//
// Until it completes, a movie is written under a hidden name of its own in its folder; whatever
// has the movie's name stays as it was. Completing puts the movie in its place, also a movie cut
// short by a failed write (a full disk), cut to its last whole frame. A movie that holds nothing
// is never put there: a file that never got its header (no stream format was taken: a cancelled
// dialog, a refused format, a movie given up before its first bitmap), or one that a full disk
// left without a whole frame.
//
// Every call that can fail returns 0 or one of the AVIERR_* codes, and a bad or stale handle is
// such a failure, never a crash. All calls belong to one thread.
namespace vfw {

void AVIFileInit();
void AVIFileExit();

// mode must include OF_CREATE. path is in the file system's bytes; a link there leads to the
// name the movie takes. A file already at that name is replaced when the movie completes, unless
// mode holds OF_NOREPLACE: the release that completes the movie then fails with
// AVIERR_FILEEXISTS if the name is no longer free, and the movie is gone. AVIERR_FILEOPEN also
// for a path that names something other than a regular file (a folder, a fifo, a device).
// handlerClass names the file handler, and with it the container, whatever the file is called:
// nullptr or &CLSID_AVIFile an AVI file, &CLSID_MP4File an MP4 file (H.264 or MPEG-4 Part 2
// only; its index at the front, see Mp4Layout); another one AVIERR_UNSUPPORTED.
int32_t AVIFileOpen(PAVIFILE* file, const char* path, uint32_t mode, const void* handlerClass);

// What became of the movie of a file handle that has completed (by its releases or
// AVIFileExit), for the latest files: 0, or AVIERR_BADHANDLE while the file is open and for
// handles that are no file; AVIERR_BADPARAM for a null pointer.
int32_t AVIFileEnded(PAVIFILE file, MovieFileEnd* end);

// For a process that must end at once, from any thread: every movie still open is cut to its
// last whole frame and put in place, and nothing more is written to it. Nothing of the library
// may be used afterwards. What became of each movie.
std::vector<MovieFileEnd> AVIFileEndAtOnce();

// One video stream (fccType "vids") per file; dwRate / dwScale is its frame rate, szName its
// name. dwLength, when not 0, is the most positions the movie is expected to have: an MP4 file
// holds room at its front for the index of that many (without it, for a few thousand; a longer
// movie gets its index after the frames). The other fields are not used.
int32_t AVIFileCreateStreamA(PAVIFILE file, PAVISTREAM* stream, const AVI_STREAM_INFO* info);

// Shows the compression-options dialog of `owner` (the real dialog when the owner has none) for
// each stream and fills options[i]. It offers the compressors the stream's file can hold. A zero-filled record starts from the choice confirmed last in
// this process. flags: ICMF_CHOOSE_KEYFRAME, ICMF_CHOOSE_DATARATE. Returns 1 when confirmed, 0
// when cancelled, an AVIERR_* code on failure.
int32_t AVISaveOptions(HWND owner, uint32_t flags, int32_t streamCount, PAVISTREAM* streams,
                       AVI_SAVE_OPTIONS** options);
// Releases what AVISaveOptions (or SaveOptionsFromChoice) attached to the records.
int32_t AVISaveOptionsFree(int32_t streamCount, AVI_SAVE_OPTIONS** options);

// The whole choice without the dialog, for the program's settings and a batch run.
// A record holds the compressor, quality, key-frame interval and data rate in its fields; a frame
// size other than the pictures' and flicker smoothing are attached to it (lpParms names them;
// AVISaveOptionsFree lets go of them). A record with the pictures' size and no smoothing has
// nothing attached and is byte for byte the record of before.
//
// The choice the dialog preselects for a zero-filled record: the one confirmed last, or the one
// set here (after a restart, from the settings). At first: Full Frames, quality 7500, the
// pictures' size, no smoothing. Values out of range are brought into range.
CompressionChoice PreselectedChoice();
void SetPreselectedChoice(const CompressionChoice& choice);
// Fills *options as the dialog fills it when `choice` is confirmed, without showing it. flags:
// ICMF_CHOOSE_KEYFRAME and ICMF_CHOOSE_DATARATE, as for AVISaveOptions. 0, AVIERR_NOCOMPRESSOR
// when this FFmpeg has no such compressor, AVIERR_BADPARAM.
int32_t SaveOptionsFromChoice(const CompressionChoice& choice, uint32_t flags, AVI_SAVE_OPTIONS* options);
// The choice a record stands for (a confirmed dialog's, or one filled above), flicker smoothing
// included: the movie pipeline reads it here. 0, or AVIERR_BADPARAM for null pointers and for a
// record whose attachments were freed already.
int32_t ChoiceFromSaveOptions(const AVI_SAVE_OPTIONS* options, CompressionChoice* choice);

// Puts the compressor named by options->fccHandler in front of `plain` ("DIB " or 0:
// uncompressed), with the frame size attached to the record: frames are then scaled down once,
// on their way into the compressor (the format and the frames given stay the pictures' own).
// AVIERR_BADPARAM for a record whose attachments were freed; AVIERR_NOCOMPRESSOR for a
// compressor the file's container cannot hold. handlerClass is not used.
int32_t AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM plain, const AVI_SAVE_OPTIONS* options,
                                const void* handlerClass);

// format: a BITMAPINFOHEADER, then the colour table for 8 bits per pixel. 8, 24 and 32 bits per
// pixel, BI_RGB, rows bottom-up (positive height) or top-down (negative). Set once, at position 0;
// setting the same bytes again succeeds, another format fails. AVIERR_BADFORMAT when the
// compressor cannot take the format. H.264 stores an odd width or height one pixel larger,
// repeating the last column or row (the dialog says so); the others keep the exact size.
int32_t AVIStreamSetFormat(PAVISTREAM stream, int32_t position, const void* format, int32_t size);

// What the compressor behind a stream whose format is set holds at most, in bytes (its encoder's
// buffers and threads, the frame it is given): 0 for uncompressed frames, and for a stream without
// its format. The movie command leaves that much room beside its pictures read ahead.
int64_t AVIStreamCompressorBytes(PAVISTREAM stream);

// One frame (samples 1) at `position`; positions only grow, and later frames keep their time
// after a skipped position: in an AVI file it stays an empty frame, in an MP4 file the frame
// before it lasts longer. data holds the bitmap rows as the format describes them
// and size is at least their size. The outputs may be null.
// Key frames: Full Frames, Motion JPEG, FFV1 and HuffYUV have nothing else. MPEG-4 and H.264
// follow the key-frame interval confirmed in the dialog; without one, a key frame every two seconds
// of movie (at least 12 frames apart), the frames between predicted from the frames before. Their
// flags are not used: the movie command flags every frame AVIIF_KEYFRAME.
int32_t AVIStreamWrite(PAVISTREAM stream, int32_t position, int32_t samples, const void* data, int32_t size,
                       uint32_t flags, int32_t* samplesWritten, int32_t* bytesWritten);

// Both return the handle's remaining reference count, or AVIERR_BADHANDLE. The release that
// completes a file (the last one of the file, or of a stream that held it) returns
// AVIERR_FILEWRITE instead when completing failed (flush, index, close; a full disk), also when an
// earlier write had failed: the file then keeps what could be saved (AVIFileEnded says what).
// AVIERR_FILEEXISTS: see AVIFileOpen.
int32_t AVIStreamRelease(PAVISTREAM stream);
int32_t AVIFileRelease(PAVIFILE file);

// The first four characters of text, blank-padded; flags may hold MMIO_TOUPPER.
constexpr uint32_t MMIO_TOUPPER = 0x0010;
FOURCC mmioStringToFOURCCA(const char* text, uint32_t flags);

// Returns 1, or 0 when rect is null.
int32_t SetRect(RECT* rect, int32_t left, int32_t top, int32_t right, int32_t bottom);

} // namespace vfw
