// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/ParallelJobs.h"

#include <algorithm>
#include <system_error>

namespace vfw {

int CoreCount() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

ParallelJobs::ParallelJobs(int helpers) {
    helpers_.reserve(static_cast<size_t>(std::max(helpers, 0)));
    try {
        for (int i = 0; i < helpers; ++i)
            helpers_.emplace_back([this](std::stop_token stop) { Help(stop); });
    } catch (const std::system_error&) {
        // Under a task limit the helpers that could be started share the jobs, or the calling
        // thread runs them all.
    }
}

int ParallelJobs::HelperCount() const { return static_cast<int>(helpers_.size()); }

ParallelJobs::~ParallelJobs() {
    for (std::jthread& helper : helpers_)
        helper.request_stop();
    // The helpers wait on a stop-aware condition, so each ends at once; destroying them joins.
    helpers_.clear();
}

void ParallelJobs::Run(size_t count, const std::function<void(size_t)>& job) {
    std::unique_lock lock(mutex_);
    job_ = &job;
    count_ = count;
    next_ = 0;
    finished_ = 0;
    work_.notify_all();
    RunJobsLocked(lock);
    done_.wait(lock, [&] { return finished_ == count_; });
    job_ = nullptr;
    count_ = 0;
}

void ParallelJobs::RunJobsLocked(std::unique_lock<std::mutex>& lock) {
    while (job_ != nullptr && next_ < count_) {
        const size_t index = next_++;
        const std::function<void(size_t)>& job = *job_;
        lock.unlock();
        job(index);
        lock.lock();
        if (++finished_ == count_) done_.notify_all();
    }
}

void ParallelJobs::Help(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (work_.wait(lock, stop, [&] { return job_ != nullptr && next_ < count_; }))
        RunJobsLocked(lock);
}

} // namespace vfw
