// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "movie/FlickerSmoother.h"

#include <QSize>
#include <memory>

class MovieHost;
namespace vfw {
struct AVI_SAVE_OPTIONS;
}
class PictureLevels;
class cDIB;
struct BitmapPicture;

// Flicker smoothing as the movie writer's one step between reading a frame's bitmap and writing
// it: the marked entries ahead in the movie's order come from the host's list as it stands at
// this position, and the gain goes into the bitmap's pixels, so the video library gets the frame
// evened out.
class MovieFlicker {
public:
    // `frameSize` is the first bitmap's.
    MovieFlicker(const MovieHost& host, bool reverse, QSize frameSize, std::unique_ptr<PictureLevels> levels);

    // Marked position `position` has been read into `bitmap`. `picture` is its own picture as
    // decoded, or null when the bitmap repeats the one before; `written` is false when the frame
    // is skipped for its size (the bitmap is left alone then).
    void Frame(int position, cDIB& bitmap, const BitmapPicture* picture, bool written);

    // What smoothing did with each frame so far.
    const FlickerRecord& Record() const { return smoother_.Record(); }

private:
    std::vector<FlickerEntry> MarkedAhead(int position) const;

    const MovieHost& host_;
    bool reverse_;
    FlickerSmoother smoother_;
};

// Whether the choice a confirmed options record stands for smooths flicker.
bool SmoothingChosen(const vfw::AVI_SAVE_OPTIONS& confirmed);
