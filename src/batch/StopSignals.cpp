// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/StopSignals.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {
constexpr int Caught[] = {SIGINT, SIGTERM, SIGHUP};

// Only lock-free atomics, clock_gettime() and write() may be used in a signal handler: it notes
// the signal and hands it, with the moment it came, to the watcher thread through a pipe.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> firstSignal{0};
std::atomic<int> notePipe{-1};

std::mutex watching;
StopCount count;
std::function<void()> endAtOnce;

struct Noted {
    int64_t nanoseconds; // since the steady clock's epoch, when the signal came
    int signalNumber;
};
static_assert(sizeof(Noted) <= PIPE_BUF, "written whole");

extern "C" void NoteStop(int signalNumber) {
    const int savedErrno = errno;
    int none = 0;
    firstSignal.compare_exchange_strong(none, signalNumber);
    // The moment it came, not the moment the watcher reads it: a busy machine may delay that.
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const Noted noted{static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec, signalNumber};
    // A full pipe loses nothing that counts: the watcher has signals enough to read.
    (void)!write(notePipe.load(), &noted, sizeof noted);
    errno = savedErrno;
}

[[noreturn]] void EndAsTheSignalWould(int signalNumber) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(signalNumber, &byDefault, nullptr);
    raise(signalNumber);
    _exit(128 + signalNumber);
}

// The watcher: counts the signals outside the handler, where the clock and the action may be used.
void Watch(int readEnd) {
    for (;;) {
        Noted noted{};
        const ssize_t got = read(readEnd, &noted, sizeof noted);
        if (got < 0 && errno == EINTR) continue;
        if (got != static_cast<ssize_t>(sizeof noted)) return;
        // steady_clock is CLOCK_MONOTONIC on Linux.
        const StopCount::Clock::time_point came{std::chrono::nanoseconds(noted.nanoseconds)};
        std::lock_guard<std::mutex> hold(watching);
        if (!count.EndsAtOnce(came)) continue;
        if (endAtOnce) endAtOnce();
        EndAsTheSignalWould(noted.signalNumber);
    }
}

void StartWatching() {
    static std::once_flag started;
    std::call_once(started, [] {
        int ends[2] = {-1, -1};
        if (pipe2(ends, O_CLOEXEC) != 0) return;
        fcntl(ends[1], F_SETFL, O_NONBLOCK);
        // It lives as long as the process: the handlers do.
        try {
            std::thread(Watch, ends[0]).detach();
        } catch (const std::system_error&) {
            // No thread to be had (a task limit): a signal still stops the movie after its frame,
            // through the flag, but nothing counts further signals to end the run at once.
            close(ends[0]);
            close(ends[1]);
            return;
        }
        notePipe = ends[1];
    });
}
} // namespace

StopSignals::StopSignals(StopCount::Clock::duration grace) {
    StartWatching();
    {
        std::lock_guard<std::mutex> hold(watching);
        count = StopCount(grace);
        endAtOnce = nullptr;
    }
    firstSignal = 0;
    struct sigaction noting {};
    noting.sa_handler = NoteStop;
    sigemptyset(&noting.sa_mask);
    // Interrupted reads and writes carry on: the flag is looked at between frames.
    noting.sa_flags = SA_RESTART;
    for (int signalNumber : Caught) {
        struct sigaction now {};
        sigaction(signalNumber, nullptr, &now);
        // A signal ignored from the start (nohup, a background job of a script) stays ignored.
        if (now.sa_handler != SIG_IGN) sigaction(signalNumber, &noting, nullptr);
    }
    // Progress written to a reader that has gone (`| head`) fails quietly instead of ending the
    // program in the middle of a movie.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

StopSignals::~StopSignals() {
    EndAtOnce(nullptr);
}

int StopSignals::Received() {
    return firstSignal.load();
}

void StopSignals::EndAtOnce(std::function<void()> action) {
    std::lock_guard<std::mutex> hold(watching);
    endAtOnce = std::move(action);
}
