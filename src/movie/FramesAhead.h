// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pictures/PictureReadAhead.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

class MovieHost;
struct BitmapPicture;

// The frame loop's next pictures, decoded at full size on worker threads while the loop works on
// the position it stands at: the next marked positions in the loop's order. The loop keeps every
// decision: at a position's turn it takes the picture only when it was read ahead from the file as
// the file still is, and decodes it itself otherwise, meeting every failure where it always did.
class FramesAhead {
public:
    // Pictures expected ahead of the loop at most, and the bytes they and their spare buffers may
    // take: four pictures up to 18 megapixels, fewer of larger ones (three of 24 megapixels),
    // rather than more memory.
    static constexpr int MaxAhead = 4;
    static constexpr size_t BudgetBytes = size_t{224} << 20;
    // A movie's memory at most, measured on the real window, and what the program holds beside its
    // pictures, compressor and read-ahead (the window, its accessibility bridge, the libraries, the
    // files being read), as the video library sizes its encoders.
    static constexpr int64_t MovieBytes = int64_t{1000} << 20;
    static constexpr int64_t ProgramBytes = int64_t{190} << 20;

    // beforeDecode runs on a worker before each decode (tests hold workers there).
    FramesAhead(const MovieHost& host, bool reverse, std::function<void(const QString&)> beforeDecode = {});

    // The loop, visiting `count` positions, is about to read its step-th: that one and the next
    // marked ones after it, as the list's marks stand now, are the pictures to have ready. What was
    // expected before and is no longer among them is dropped.
    void ExpectFrom(int step, int count);
    // The picture of `path`, swapped into `surface` when it was read ahead from the file as it is
    // now; false leaves `surface` as it was.
    bool TakeInto(const QString& path, BitmapPicture& surface);

    // Once the compressor is known: the pictures ahead give up the room it needs, so that the
    // movie stays within 1 GB, but never below one picture of `pictureBytes`.
    void LeaveRoomFor(int64_t compressorBytes, int64_t pictureBytes);

private:
    const MovieHost& host_;
    bool reverse_;
    PictureReadAhead pictures_;
};
