// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/StopSignals.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {
using namespace std::chrono_literals;

void (*HandlerOf(int signalNumber))(int) {
    struct sigaction now {};
    // With no new action given, sigaction only reports the current one.
    sigaction(signalNumber, nullptr, &now);
    return now.sa_handler;
}

TEST(StopSignalsTest, EachStopSignalIsNotedInsteadOfEndingTheProgramAndTheFirstOneCounts) {
    for (int first : {SIGINT, SIGTERM, SIGHUP}) {
        StopSignals stop;
        EXPECT_EQ(StopSignals::Received(), 0);
        raise(first);
        raise(first == SIGINT ? SIGTERM : SIGINT);
        EXPECT_EQ(StopSignals::Received(), first);
    }
    {
        StopSignals stop;
        EXPECT_EQ(HandlerOf(SIGPIPE), SIG_IGN) << "a reader of standard error that goes ends nothing";
    }
    StopSignals again;
    EXPECT_EQ(StopSignals::Received(), 0) << "a new run starts without a stop";
}

TEST(StopSignalsTest, ASignalIgnoredFromTheStartStaysIgnored) {
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGHUP, &ignore, &previous);
    {
        StopSignals stop;
        EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
        raise(SIGHUP);
        EXPECT_EQ(StopSignals::Received(), 0);
    }
    // Handlers belong to the whole process, so later tests would inherit the ignored signal.
    sigaction(SIGHUP, &previous, nullptr);
}

// Signals that keep coming count only after the grace period, which the frame under way gets.
TEST(StopCountTest, SignalsWithinTheGracePeriodAreNotCounted) {
    const auto t0 = StopCount::Clock::time_point{} + 1h;
    struct Case {
        const char* name;
        std::vector<StopCount::Clock::duration> after; // after the first signal
        bool endsAtOnce;                               // at the last of them
    };
    const Case cases[] = {
        {"three within one frame", {100ms, 200ms}, false},
        {"many within the grace", {1s, 2s, 2900ms, 2999ms}, false},
        {"one more after it", {1s, 3s}, false},
        {"two more after it", {1s, 3s, 3100ms}, true},
    };
    for (const Case& c : cases) {
        StopCount count(3s);
        EXPECT_FALSE(count.EndsAtOnce(t0)) << c.name;
        bool ended = false;
        for (const auto& after : c.after)
            ended = count.EndsAtOnce(t0 + after);
        EXPECT_EQ(ended, c.endsAtOnce) << c.name;
    }
}

// The handlers stay after the object: a signal while the program tidies up after a complete movie
// ends nothing, and three quick ones during a frame do not either.
TEST(StopSignalsDeathTest, QuickSignalsAndSignalsAfterTheRunEndNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            { StopSignals stop; }
            raise(SIGINT);
            StopSignals stop;
            raise(SIGTERM);
            raise(SIGINT);
            raise(SIGTERM);
            std::this_thread::sleep_for(100ms);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Past the grace period the program ends as the signal would, once what must be saved is saved.
TEST(StopSignalsDeathTest, SignalsAfterTheGracePeriodEndTheProgramAfterTheSavingAction) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StopSignals stop(200ms);
            StopSignals::EndAtOnce([] { std::fputs("saved what could be saved\n", stderr); });
            raise(SIGTERM);
            raise(SIGINT);
            std::this_thread::sleep_for(300ms);
            raise(SIGTERM);
            raise(SIGTERM);
            std::this_thread::sleep_for(5s);
            _exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "saved what could be saved");
}
} // namespace
