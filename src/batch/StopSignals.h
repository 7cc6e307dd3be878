// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// While an object lives, SIGINT, SIGTERM and SIGHUP do not end the program: the first one is
// noted, and a movie under way stops after its current frame with a playable file. A third
// signal ends the program as the signal would have, for a run that does not stop. A signal that
// was ignored when the object was made stays ignored. SIGPIPE is ignored: a broken pipe on
// standard error does not end a movie half-written either. One object at a time.
class StopSignals {
public:
    StopSignals();
    // Puts back the handlers that were there before.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first signal's number; 0 while none came.
    static int Received();
};
