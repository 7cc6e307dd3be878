// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/StopSignals.h"

#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
void (*HandlerOf(int signalNumber))(int) {
    struct sigaction now {};
    sigaction(signalNumber, nullptr, &now);
    return now.sa_handler;
}

TEST(StopSignalsTest, EachStopSignalIsNotedInsteadOfEndingTheProgramAndTheFirstOneCounts) {
    for (int first : {SIGINT, SIGTERM, SIGHUP}) {
        const auto before = HandlerOf(first);
        {
            StopSignals stop;
            EXPECT_EQ(StopSignals::Received(), 0);
            raise(first);
            raise(first == SIGINT ? SIGTERM : SIGINT);
            EXPECT_EQ(StopSignals::Received(), first);
        }
        EXPECT_EQ(HandlerOf(first), before) << "the earlier handler is back";
    }
    const auto pipeBefore = HandlerOf(SIGPIPE);
    {
        StopSignals stop;
        EXPECT_EQ(HandlerOf(SIGPIPE), SIG_IGN) << "a reader of standard error that goes ends nothing";
    }
    EXPECT_EQ(HandlerOf(SIGPIPE), pipeBefore);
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
    sigaction(SIGHUP, &previous, nullptr);
}

TEST(StopSignalsDeathTest, TheThirdSignalEndsTheProgramAsTheSignalWould) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StopSignals stop;
            raise(SIGTERM);
            raise(SIGINT);
            raise(SIGTERM);
            _exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}
} // namespace
