// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/FramesAhead.h"

#include "movie/MovieHost.h"

#include <algorithm>
#include <vector>

namespace {
// How far past a run of unmarked entries the loop's next pictures are looked for: enough for any
// sensible every-Nth, and the loop never scans the whole list at every position.
constexpr int MaxScan = 256;
} // namespace

FramesAhead::FramesAhead(const MovieHost& host, bool reverse,
                         std::function<void(const QString&)> beforeDecode)
    : host_(host), reverse_(reverse),
      pictures_({.BudgetBytes = BudgetBytes, .Workers = 0, .BeforeDecode = std::move(beforeDecode)}) {}

void FramesAhead::ExpectFrom(int step, int count) {
    // A yield may have shortened the list under the loop; the loop stops there.
    const int entries = host_.EntryCount();
    std::vector<QString> paths;
    for (int s = step; s < count && s < step + MaxScan && paths.size() < static_cast<size_t>(MaxAhead); ++s) {
        const int p = reverse_ ? count - 1 - s : s;
        if (p < entries && host_.IsMarked(p)) paths.push_back(host_.EntryPath(p));
    }
    pictures_.ExpectForSaving(paths);
}

bool FramesAhead::TakeInto(const QString& path, BitmapPicture& surface) {
    return pictures_.TakeForSaving(path, surface);
}

void FramesAhead::LeaveRoomFor(int64_t compressorBytes, int64_t pictureBytes) {
    // Beside the read-ahead: the surface and the bitmap object, a picture each.
    const int64_t room = MovieBytes - ProgramBytes - 2 * pictureBytes - compressorBytes;
    // Not std::clamp: a picture larger than the whole budget would put its bounds the wrong way round.
    const int64_t budget = std::min(std::max(room, pictureBytes), static_cast<int64_t>(BudgetBytes));
    if (budget < static_cast<int64_t>(BudgetBytes)) pictures_.SetBudgetBytes(static_cast<size_t>(budget));
}
