// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RunTempFolder.h"

#include "platform/RunLock.h"
#include "platform/NativeNames.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {
// Runs that start together in one shared folder each clear what ended runs left there: none of
// them may take another's fresh folder for a leftover, and every one of them gets a folder.
TEST(RunTempFolderTest, RunsStartingTogetherEachGetAFolderOfTheirOwn) {
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    constexpr int Runs = 8;
    constexpr int StartsEach = 200;
    std::atomic<int> failures{0};
    std::atomic<int> lost{0};
    std::atomic<bool> running{true};
    // Runs starting elsewhere all the time, each clearing the leftovers first.
    std::vector<std::thread> cleaners;
    for (int c = 0; c < 4; ++c)
        cleaners.emplace_back([&] {
            const std::string folder = NativeName(shared.path()).toStdString();
            while (running) RemoveLeftovers(folder, "flickbrook-run-");
        });
    std::vector<std::thread> runs;
    for (int r = 0; r < Runs; ++r)
        runs.emplace_back([&] {
            for (int i = 0; i < StartsEach; ++i) {
                RunTempFolder folder(shared.path());
                if (folder.Path().isEmpty()) {
                    ++failures;
                    continue;
                }
                // Held for the run's life: a cleaner starting now must leave it alone.
                RunTempFolder other(shared.path());
                if (!QFileInfo(folder.Path()).isDir()) ++lost;
            }
        });
    for (std::thread& run : runs)
        run.join();
    running = false;
    for (std::thread& cleaner : cleaners)
        cleaner.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(lost.load(), 0);
    // Each folder went with its run.
    EXPECT_TRUE(QDir(shared.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}
} // namespace
