// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <functional>
#include <vector>

// The pace of a playback in the preview: picture k (counted from 0) is due k / rate seconds after
// the start, and is shown then if it is ready. A picture that is not ready in time is dropped, never
// waited for, so the playback keeps its pace however slowly the pictures are decoded. What is read
// ahead starts far enough ahead of its time to be ready by it: the lead grows while pictures come
// late and shrinks again while they come in time.
class PlaybackSchedule {
public:
    // `ahead`: how many pictures are read ahead at once.
    PlaybackSchedule(int framesPerSecond, int ahead);

    // The picture on show at the start is picture 0 itself.
    void StartShown();
    // At `seconds` after the start: the newest picture now due that `ready` says is ready and that
    // is newer than the one shown; -1 for none. The pictures passed over are dropped. The last
    // picture `ready` says yes to is the one returned.
    int Next(double seconds, const std::function<bool(int)>& ready);
    // The pictures to read ahead, in the order wanted: from the lead on, then the ones between the
    // picture shown and the lead (in case they are under way already). None beyond `last`.
    std::vector<int> Wanted(int last) const;

    int Shown() const { return shown_; }
    int Due() const { return due_; }
    int Lead() const { return lead_; }
    // Pictures shown a second, over the last second; 0 until two were shown.
    double Rate(double seconds) const;

private:
    int rate_;
    int ahead_;
    int shown_ = -1;
    int due_ = -1;
    int lead_ = 0;
    int inTime_ = 0; // pictures ready when due since the lead last changed
    std::deque<double> shownAt_;
};
