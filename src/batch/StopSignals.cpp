// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/StopSignals.h"

#include <atomic>
#include <csignal>

namespace {
constexpr int Caught[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int SignalsThatEndAnyway = 3;

// Only lock-free atomics may be touched in a signal handler.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> firstSignal{0};
std::atomic<int> signalCount{0};

struct sigaction previous[std::size(Caught)];
struct sigaction previousPipe {};

extern "C" void NoteStop(int signalNumber) {
    int none = 0;
    firstSignal.compare_exchange_strong(none, signalNumber);
    if (signalCount.fetch_add(1) + 1 >= SignalsThatEndAnyway) {
        // sigaction and raise are async-signal-safe.
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        sigemptyset(&byDefault.sa_mask);
        sigaction(signalNumber, &byDefault, nullptr);
        raise(signalNumber);
    }
}
} // namespace

StopSignals::StopSignals() {
    firstSignal = 0;
    signalCount = 0;
    struct sigaction noting {};
    noting.sa_handler = NoteStop;
    sigemptyset(&noting.sa_mask);
    // Interrupted reads and writes carry on: the flag is looked at between frames.
    noting.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(Caught); ++i) {
        sigaction(Caught[i], nullptr, &previous[i]);
        // A signal ignored from the start (nohup, a background job of a script) stays ignored.
        if (previous[i].sa_handler != SIG_IGN) sigaction(Caught[i], &noting, nullptr);
    }
    // Progress written to a reader that has gone (`| head`) fails quietly instead of ending the
    // program in the middle of a movie.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previousPipe);
}

StopSignals::~StopSignals() {
    sigaction(SIGPIPE, &previousPipe, nullptr);
    for (size_t i = 0; i < std::size(Caught); ++i)
        sigaction(Caught[i], &previous[i], nullptr);
}

int StopSignals::Received() {
    return firstSignal.load();
}
