// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace vfw {

// The threads this machine runs side by side; at least 1 where the system does not say.
int CoreCount();

// A few helper threads that live as long as their owner and run its jobs side by side with the
// calling thread, so that work split per frame does not start a thread per part for every frame.
class ParallelJobs {
public:
    // Starts up to `helpers` threads: as many as the system grants.
    explicit ParallelJobs(int helpers);
    // Stops the helpers and waits for them.
    ~ParallelJobs();
    ParallelJobs(const ParallelJobs&) = delete;
    ParallelJobs& operator=(const ParallelJobs&) = delete;

    // Runs job(0) ... job(count - 1), each once, on the calling thread and the helpers; returns when
    // every one has finished. The jobs must not throw. One caller at a time.
    void Run(size_t count, const std::function<void(size_t)>& job);
    // The helpers that could be started.
    int HelperCount() const;

private:
    void Help(std::stop_token stop);
    // Takes and runs jobs of the current round until none is left; with the lock held on entry and exit.
    void RunJobsLocked(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable_any work_;
    std::condition_variable done_;
    const std::function<void(size_t)>* job_ = nullptr;
    size_t count_ = 0;
    size_t next_ = 0;     // the first job not taken yet
    size_t finished_ = 0; // jobs of this round that have ended
    std::vector<std::jthread> helpers_;
};

} // namespace vfw
