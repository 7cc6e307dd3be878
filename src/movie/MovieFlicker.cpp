// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/MovieFlicker.h"

#include "bitmap/cDIB.h"
#include "movie/FrameGain.h"
#include "movie/MovieHost.h"
#include "movie/PictureLevels.h"
#include "video/SaveOptionsChoice.h"

#include <cstdlib>

// Runs each marked position through the smoother in its required order: Reach, then Gain if the
// frame is written, then Leave. The gain is applied to the bitmap in place, before Leave records
// it.
MovieFlicker::MovieFlicker(const MovieHost& host, bool reverse, QSize frameSize,
                           std::unique_ptr<PictureLevels> levels)
    : host_(host), reverse_(reverse), smoother_(std::move(levels), frameSize) {}

std::vector<FlickerEntry> MovieFlicker::MarkedAhead(int position) const {
    std::vector<FlickerEntry> ahead;
    const int count = host_.EntryCount();
    const int step = reverse_ ? -1 : 1;
    const auto wanted = static_cast<size_t>(FlickerSmoother::AheadWanted());
    // Unmarked entries are stepped over without counting; in reverse, "ahead" means lower
    // positions.
    for (int q = position + step; q >= 0 && q < count && ahead.size() < wanted; q += step)
        if (host_.IsMarked(q)) ahead.push_back({q, host_.EntryPath(q)});
    return ahead;
}

void MovieFlicker::Frame(int position, cDIB& bitmap, const BitmapPicture* picture, bool written) {
    smoother_.Reach({position, host_.EntryPath(position)}, MarkedAhead(position));
    if (written) {
        const double gain = smoother_.Gain(picture);
        const int height = std::abs(bitmap.Height());
        // Bitmap rows are padded to a multiple of four bytes: width 5 needs 15 and takes 16.
        const int stride = (bitmap.Width() * 3 + 3) & ~3;
        // Only 24-bit pixels, and only a block that holds every row the header names.
        if (bitmap.BitCount() == 24 && bitmap.Width() > 0 && int64_t{stride} * height <= bitmap.SizeImage())
            ApplyFrameGain(bitmap.PointerToBits(), bitmap.Width(), height, stride, gain);
    }
    // Also called for a skipped frame, which thereby becomes a gap for its neighbours.
    smoother_.Leave(written);
}

bool SmoothingChosen(const vfw::AVI_SAVE_OPTIONS& confirmed) {
    CompressionChoice choice;
    // A record that yields no choice counts as no smoothing.
    return vfw::ChoiceOfRecord(confirmed, choice) && choice.smoothFlicker;
}
