// SPDX-License-Identifier: GPL-3.0-or-later
#include "marking/PlaybackSchedule.h"
#include "marking/PlaybackOrder.h"
#include "marking/PlaybackRun.h"

#include <QString>
#include <algorithm>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace {
std::vector<int> Played(const QString& marks, int from, bool reverse) {
    PlaybackOrder order([&](int i) { return marks[i] == '1'; }, static_cast<int>(marks.size()), from,
                        reverse);
    std::vector<int> positions;
    for (int k = 0; order.At(k) >= 0; ++k)
        positions.push_back(order.At(k));
    return positions;
}

TEST(PlaybackOrderTest, TheMarkedPicturesFromTheOneOnShowInTheMoviesDirection) {
    const struct {
        const char* what;
        const char* marks;
        int from;
        bool reverse;
        std::vector<int> expected;
    } cases[] = {
        {"from the one on show", "111111", 2, false, {2, 3, 4, 5}},
        {"unmarked ones skipped", "110101", 0, false, {0, 1, 3, 5}},
        {"from an unmarked one, the next marked", "110101", 2, false, {3, 5}},
        {"backwards", "110101", 4, true, {3, 1, 0}},
        {"from the last marked, the movie from its start", "110100", 5, false, {0, 1, 3}},
        {"backwards from the first, from the last", "011010", 1, true, {4, 2, 1}},
        {"one marked picture", "000100", 3, false, {3}},
        {"nothing marked", "000000", 2, false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Played(c.marks, c.from, c.reverse), c.expected) << c.what;

    // A mark changed while playing counts for the pictures not reached yet.
    QString marks = "111111";
    PlaybackOrder order([&](int i) { return marks[i] == '1'; }, 6, 0, false);
    EXPECT_EQ(order.At(1), 1);
    marks = "110011";
    EXPECT_EQ(order.At(2), 4);
}

// A model of the read-ahead: `workers` decode the wanted pictures in the order asked, each in
// `decodeSeconds`; a picture is ready once decoded, and a picture no longer wanted is given up
// unless it is under way.
struct DecodeModel {
    int workers;
    double decodeSeconds;
    std::map<int, double> done; // picture -> ready at

    void Want(const std::vector<int>& wanted, double now) {
        auto isWanted = [&](int k) { return std::find(wanted.begin(), wanted.end(), k) != wanted.end(); };
        int busy = 0;
        for (auto it = done.begin(); it != done.end();) {
            if (it->second <= now) {
                ++it;
            } else if (!isWanted(it->first)) {
                it = done.erase(it); // thrown away: the worker is free again
            } else {
                ++busy;
                ++it;
            }
        }
        for (int k : wanted) {
            if (busy >= workers) break;
            if (done.count(k)) continue;
            done[k] = now + decodeSeconds;
            ++busy;
        }
    }
    bool Ready(int k, double now) const {
        const auto it = done.find(k);
        return it != done.end() && it->second <= now;
    }
};

struct PlayedRun {
    std::vector<std::pair<int, double>> shown; // picture, time shown
    double rate = 0;
};

PlayedRun Play(int fps, DecodeModel model, double seconds) {
    PlaybackSchedule schedule(fps, 16);
    PlayedRun run;
    const double tick = 0.004;
    for (double now = 0; now < seconds; now += tick) {
        int lastReady = -1;
        const int k = schedule.Next(now, [&](int p) {
            if (!model.Ready(p, now)) return false;
            lastReady = p;
            return true;
        });
        if (k >= 0) {
            // The window shows the picture it found ready last, without looking it up again.
            EXPECT_EQ(k, lastReady) << now;
            run.shown.emplace_back(k, now);
        }
        model.Want(schedule.Wanted(INT_MAX), now);
    }
    run.rate = schedule.Rate(seconds);
    return run;
}

TEST(PlaybackScheduleTest, FastDecodesShowEveryPictureAtItsTime) {
    const PlayedRun run = Play(30, {8, 0.003, {}}, 4.0);
    ASSERT_GE(run.shown.size(), 115u);
    for (size_t i = 0; i < run.shown.size(); ++i)
        EXPECT_EQ(run.shown[i].first, static_cast<int>(i)) << i;
    for (const auto& [k, at] : run.shown)
        EXPECT_LT(at - k / 30.0, 0.02) << k;
    EXPECT_NEAR(run.rate, 30, 1.5);
}

TEST(PlaybackScheduleTest, SlowDecodesDropPicturesButKeepThePace) {
    // Eight workers at 0.4 s a picture manage 20 a second: a third of the pictures are dropped.
    const PlayedRun run = Play(30, {8, 0.4, {}}, 8.0);
    ASSERT_FALSE(run.shown.empty());
    int late = 0;
    for (size_t i = 1; i < run.shown.size(); ++i) {
        EXPECT_GT(run.shown[i].first, run.shown[i - 1].first);
        if (run.shown[i].second - run.shown[i].first / 30.0 > 0.05) ++late;
    }
    // Never slower than the clock: the picture shown is the one due, give or take a tick.
    EXPECT_LE(late, 3);
    EXPECT_GT(run.rate, 14);
    EXPECT_LT(run.rate, 22);
    // The last picture shown is from the last moments, not from seconds behind.
    EXPECT_GT(run.shown.back().first, 7.5 * 30);
}

TEST(PlaybackScheduleTest, SlowDecodesKeepShowingPicturesUpToTheLast) {
    // 120 marked pictures at 30 a second, decoded at 20 a second as above: the lead grows, and once
    // it reaches past the last picture the pictures before it must still be read ahead.
    const QString marks(120, '1');
    PlaybackRun run(PlaybackOrder([&](int i) { return marks[i] == '1'; }, 120, 0, false), 30, 16);
    DecodeModel model{8, 0.4, {}};
    std::vector<std::pair<int, double>> shown;
    for (double now = 0; now < 10; now += 0.004) {
        const int k = run.schedule.Next(now, [&](int p) { return model.Ready(p, now); });
        if (k >= 0) shown.emplace_back(k, now);
        // The playback ends at its last picture or when the last one's time has gone by.
        if (run.order.At(run.schedule.Shown() + 1) < 0 || run.order.At(run.schedule.Due()) < 0) break;
        model.Want(run.Wanted(), now);
    }
    ASSERT_FALSE(shown.empty());
    // As many pictures in the last second as in any other (20 of 30), up to the last ones.
    const auto inLastSecond = std::count_if(shown.begin(), shown.end(),
                                            [&](const auto& s) { return s.second > 119.0 / 30 - 1.0; });
    EXPECT_GT(inLastSecond, 14);
    EXPECT_GE(shown.back().first, 116);
}
} // namespace
