// SPDX-License-Identifier: GPL-3.0-or-later
// Work split per frame between the caller and helper threads that outlive the frame.
#include "video/ParallelJobs.h"

#include "support/TaskLimit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

struct JobsCase {
    int helpers;
    size_t jobs;
};

class ParallelJobsTest : public ::testing::TestWithParam<JobsCase> {};

TEST_P(ParallelJobsTest, EveryJobRunsOnceAndIsDoneWhenTheRoundReturns) {
    const JobsCase c = GetParam();
    vfw::ParallelJobs helpers(c.helpers);
    std::set<std::thread::id> threads;
    for (int round = 0; round < 20; ++round) {
        std::vector<std::atomic<int>> runs(c.jobs);
        std::vector<std::thread::id> ranOn(c.jobs);
        helpers.Run(c.jobs, [&](size_t i) {
            runs[i].fetch_add(1);
            ranOn[i] = std::this_thread::get_id();
            // Long enough for a helper to take a job before the caller has taken them all.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        });
        for (size_t i = 0; i < c.jobs; ++i) {
            ASSERT_EQ(runs[i].load(), 1) << "round " << round << ", job " << i;
            threads.insert(ranOn[i]);
        }
    }
    EXPECT_LE(threads.size(), static_cast<size_t>(c.helpers) + 1);
}

INSTANTIATE_TEST_SUITE_P(Rounds, ParallelJobsTest,
                         ::testing::Values(JobsCase{0, 5}, JobsCase{3, 0}, JobsCase{3, 1}, JobsCase{3, 3},
                                           JobsCase{3, 50}, JobsCase{14, 14}));

TEST(ParallelJobs, HelpersTakeTheirShare) {
    vfw::ParallelJobs helpers(3);
    std::set<std::thread::id> threads;
    std::mutex mutex;
    // Each job waits until all four have started, which only four threads at once can do (the
    // deadline only keeps a broken pool from hanging the test).
    std::atomic<int> started{0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    helpers.Run(4, [&](size_t) {
        started.fetch_add(1);
        while (started.load() < 4 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(threads.size(), 4u);
}

TEST(ParallelJobs, UnderATaskLimitTheHelpersThatCouldStartShareTheJobs) {
    for (const int threads : {0, 2}) {
        if (!TaskLimitPossible(threads)) continue;
        const int failed = RunUnderTaskLimit(threads, [&] {
            vfw::ParallelJobs helpers(6);
            // A sanitizer's own thread may take one of those allowed.
            if (helpers.HelperCount() > threads || (threads > 0 && helpers.HelperCount() == 0)) return 1;
            std::vector<std::atomic<int>> runs(40);
            std::set<std::thread::id> ranOn;
            std::mutex mutex;
            helpers.Run(runs.size(), [&](size_t i) {
                runs[i].fetch_add(1);
                std::lock_guard lock(mutex);
                ranOn.insert(std::this_thread::get_id());
            });
            for (const std::atomic<int>& run : runs)
                if (run.load() != 1) return 2;
            return ranOn.size() <= static_cast<size_t>(threads) + 1 ? 0 : 3;
        });
        EXPECT_EQ(failed, 0) << threads << " threads allowed";
    }
}

} // namespace
