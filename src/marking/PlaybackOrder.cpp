// SPDX-License-Identifier: GPL-3.0-or-later
#include "marking/PlaybackOrder.h"

// Finds the marked positions lazily: the constructor settles the first, At extends the stored list
// from its last entry, and MarkedFrom scans in the direction of step_. Positions already found
// stay even if their marks change.
PlaybackOrder::PlaybackOrder(std::function<bool(int)> marked, int count, int from, bool reverse)
    : marked_(std::move(marked)), count_(count), step_(reverse ? -1 : 1) {
    if (from < 0 || from >= count_) from = reverse ? count_ - 1 : 0;
    // With marks at 2 and 5, starting at 5 finds nothing from 6 on, so a forward playback begins
    // at 2.
    int first = MarkedFrom(from);
    // Nothing to play after the picture on show: the movie from its start.
    if (first < 0 || MarkedFrom(first + step_) < 0) first = MarkedFrom(reverse ? count_ - 1 : 0);
    if (first < 0)
        ended_ = true;
    else
        positions_.push_back(first);
}

int PlaybackOrder::At(int k) {
    if (k < 0) return -1;
    // Until ended_ is set, positions_ holds at least one entry, so back() is valid.
    while (!ended_ && static_cast<int>(positions_.size()) <= k) {
        const int next = MarkedFrom(positions_.back() + step_);
        if (next < 0)
            ended_ = true;
        else
            positions_.push_back(next);
    }
    return k < static_cast<int>(positions_.size()) ? positions_[static_cast<size_t>(k)] : -1;
}

int PlaybackOrder::MarkedFrom(int position) const {
    for (; position >= 0 && position < count_; position += step_)
        if (marked_(position)) return position;
    return -1;
}
