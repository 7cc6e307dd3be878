// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// One program run in a process of its own, so that its peak memory is its own and never adds up
// with the runs before it.
struct ChildRun {
    double seconds = 0;       // wall time from start to exit
    double peakMegabytes = 0; // the child's peak resident memory (ru_maxrss from wait4)
    double cpuSeconds = 0;    // the processor time it took, on every core (user and system)
    bool ok = false; // exited with status 0
};

// Runs `arguments` (the program first, found on PATH) directly, without a shell. `quiet` sends the
// child's standard output to /dev/null; its errors still reach ours.
ChildRun RunChild(const std::vector<std::string>& arguments, bool quiet = false);
