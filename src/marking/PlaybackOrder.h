// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

// The list positions a playback in the preview visits: the marked ones, in the movie's order
// (backwards for a reversed movie), from the picture on show on. Played from the last marked
// picture or beyond, it starts at the movie's first. Positions are found as they are asked for,
// from the marks as they are then.
class PlaybackOrder {
public:
    PlaybackOrder(std::function<bool(int)> marked, int count, int from, bool reverse);

    // The position of the k-th picture played (from 0); -1 past the last.
    int At(int k);

private:
    // The first marked position from `position` on, in the order's direction; -1 for none.
    int MarkedFrom(int position) const;

    std::function<bool(int)> marked_;
    int count_;
    int step_;
    std::vector<int> positions_;
    bool ended_ = false;
};
