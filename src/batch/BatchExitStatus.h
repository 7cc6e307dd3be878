// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>

// The exit statuses of a movie made from the command line.
namespace BatchExit {
constexpr int Complete = 0;
constexpr int BadArguments = 2;
constexpr int NoPictures = 3;
constexpr int MovieNotWritten = 4;
// Stopped by a signal: the shell's convention, 128 plus the signal's number.
constexpr int StoppedBy(int signalNumber) {
    return 128 + signalNumber;
}
} // namespace BatchExit
