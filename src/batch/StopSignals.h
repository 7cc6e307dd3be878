// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/StopCount.h"

#include <functional>

// From the first object on, SIGINT, SIGTERM and SIGHUP do not end the program: the first one is
// noted, and a movie under way stops after its current frame with a playable file. Signals that
// keep coming end the program at once (StopCount.h), as the signal would, but first the action
// set with EndAtOnce runs, on a thread of its own: it cuts the movie to its last whole frame and
// removes the temporary files. A signal that was ignored when an object was made stays ignored.
// SIGPIPE is ignored: a broken pipe on standard error does not end a movie half-written either.
//
// The handlers stay until the process ends: a signal while the program tidies up after a
// complete movie must not turn it into a failure. One object at a time.
class StopSignals {
public:
    explicit StopSignals(StopCount::Clock::duration grace = StopCount::DefaultGrace);
    // Lets go of the action set with EndAtOnce; the handlers stay.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first signal's number; 0 while none came.
    static int Received();
    // What to save before the program ends at once; none when empty. The caller clears it before
    // anything it refers to goes.
    static void EndAtOnce(std::function<void()> action);
};
