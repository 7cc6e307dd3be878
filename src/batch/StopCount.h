// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

// When stop signals that keep coming end the program at once. The first one stops the movie
// after its frame under way; the ones that follow within the grace period are not counted (a
// large frame takes a while, and an impatient user presses Ctrl-C again); two more after it end
// the program at once, as three in a row always did.
class StopCount {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration DefaultGrace = std::chrono::seconds(3);

    explicit StopCount(Clock::duration grace = DefaultGrace) : grace_(grace) {}

    // A signal came at `now`: true when the program must end at once.
    bool EndsAtOnce(Clock::time_point now) {
        if (counted_ == 0) {
            first_ = now;
            counted_ = 1;
            return false;
        }
        if (now - first_ < grace_) return false;
        return ++counted_ >= 3;
    }

private:
    Clock::duration grace_;
    Clock::time_point first_{};
    int counted_ = 0;
};
