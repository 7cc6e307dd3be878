// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "movie/FlickerGain.h"
#include "movie/FlickerRecord.h"
#include "movie/FrameBrightness.h"

#include <QSize>
#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class PictureLevels;
struct BitmapPicture;

// One marked list entry as flicker smoothing sees it.
struct FlickerEntry {
    int Position = 0;
    QString Path;
    bool operator==(const FlickerEntry&) const = default;
};

// Flicker smoothing inside the one pass of a movie's frame loop. The loop tells it where it is and
// which marked entries follow; each of them is measured once, from a small decode, before its
// frame is due, and each frame gets its gain from the frames already written and the ones ahead.
// A frame that was skipped for its size, or repeats the picture before it because its own did not
// decode, leaves a gap: it is nobody's neighbour.
//
// One thread; no widgets. Marks may change between two positions: only the entries named as ahead
// at the position under way count, and what was measured for an entry no longer ahead is dropped.
class FlickerSmoother {
public:
    // `frameSize` is the movie's frame size: a picture of another size will be skipped, so it is a
    // gap already while ahead.
    FlickerSmoother(std::unique_ptr<PictureLevels> levels, QSize frameSize);
    ~FlickerSmoother();
    FlickerSmoother(const FlickerSmoother&) = delete;
    FlickerSmoother& operator=(const FlickerSmoother&) = delete;

    // The loop has reached the marked entry `current`; `ahead` are the marked entries that follow
    // it in the movie's order, nearest first (more than the window needs are taken as a hint).
    void Reach(const FlickerEntry& current, const std::vector<FlickerEntry>& ahead);
    // The gain for the current entry's frame. `picture` is the frame's own picture as decoded in
    // full, or null when the frame repeats the picture before it: the repeat then gets the gain
    // its picture had, so it is the same frame again.
    double Gain(const BitmapPicture* picture);
    // The current entry is done: its frame was written, or it was skipped for its size.
    void Leave(bool written);

    // Every frame left so far.
    const FlickerRecord& Record() const { return record_; }

    // Marked entries the loop should name as ahead, at least.
    static int AheadWanted();

private:
    using Level = std::optional<BrightnessProfile>; // nothing: a gap
    struct Measured {
        FlickerEntry Entry;
        Level Brightness;
    };

    const Level& LevelOf(const FlickerEntry& entry);

    std::unique_ptr<PictureLevels> levels_;
    QSize measuredFrameSize_;
    std::vector<Measured> measured_; // the current entry and those ahead of it
    std::deque<Level> behind_;       // the entries left, nearest last
    std::vector<Level> window_;      // behind, then the current entry at centre_, then ahead
    size_t centre_ = 0;
    FlickerEntry current_;
    bool currentRepeats_ = false;
    FlickerFit lastFit_;
    FlickerFit currentFit_;
    FlickerRecord record_;
};
