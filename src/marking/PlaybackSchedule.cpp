// SPDX-License-Identifier: GPL-3.0-or-later
#include "marking/PlaybackSchedule.h"

#include <algorithm>
#include <cmath>

PlaybackSchedule::PlaybackSchedule(int framesPerSecond, int ahead)
    : rate_(std::max(1, framesPerSecond)), ahead_(std::max(1, ahead)) {}

void PlaybackSchedule::StartShown() {
    shown_ = 0;
    due_ = 0;
    shownAt_.push_back(0);
}

int PlaybackSchedule::Next(double seconds, const std::function<bool(int)>& ready) {
    const int due = static_cast<int>(std::floor(seconds * rate_ + 1e-9));
    if (due > due_) {
        due_ = due;
        if (!ready(due)) {
            lead_ = std::min(lead_ + 1, ahead_);
            inTime_ = 0;
        } else if (++inTime_ >= rate_) {
            // A second of pictures in time: perhaps they would be with less lead as well.
            lead_ = std::max(0, lead_ - 1);
            inTime_ = 0;
        }
    }
    // Only what was read ahead can be ready, and nothing older than that is looked for.
    const int oldest = std::max(shown_ + 1, due_ - 2 * ahead_);
    for (int k = due_; k >= oldest; --k) {
        if (!ready(k)) continue;
        shown_ = k;
        shownAt_.push_back(seconds);
        while (shownAt_.size() > static_cast<size_t>(2 * rate_ + 2))
            shownAt_.pop_front();
        return k;
    }
    return -1;
}

std::vector<int> PlaybackSchedule::Wanted(int last) const {
    std::vector<int> wanted;
    const int first = std::max(shown_ + 1, due_ + lead_);
    for (int k = first; k < first + ahead_ && k <= last; ++k)
        wanted.push_back(k);
    for (int k = shown_ + 1; k < first && k <= last; ++k)
        wanted.push_back(k);
    return wanted;
}

double PlaybackSchedule::Rate(double seconds) const {
    // The pictures of the last second, by the intervals between them.
    const auto first =
        std::find_if(shownAt_.begin(), shownAt_.end(), [&](double at) { return at > seconds - 1.0; });
    const auto count = std::distance(first, shownAt_.end());
    if (count < 2 || shownAt_.back() <= *first) return 0;
    return static_cast<double>(count - 1) / (shownAt_.back() - *first);
}
