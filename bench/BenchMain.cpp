// SPDX-License-Identifier: GPL-3.0-or-later
#include "Bench.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

// Runs the benchmarks whose names begin with the first argument, in list order, and supplies the
// clock, peak memory and median they report. The list is a function-local static, made on the
// first call, so entries can be added before main starts.
std::vector<BenchCase>& BenchCases() {
    static std::vector<BenchCase> cases;
    return cases;
}

double BenchNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double BenchPeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Sorts its own copy. An even count gives the upper middle value, so {1, 2, 3, 4} gives 3.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::string filter = argc > 1 ? argv[1] : "";
    if (filter == "--list") {
        for (const auto& c : BenchCases()) std::printf("%-28s %s\n", c.name.c_str(), c.description.c_str());
        return 0;
    }
    int ran = 0;
    for (const auto& c : BenchCases()) {
        // A search held to position 0 tests for a prefix, and an empty filter matches every case.
        if (c.name.rfind(filter, 0) != 0) continue;
        std::printf("== %s: %s\n", c.name.c_str(), c.description.c_str());
        std::fflush(stdout);
        c.run();
        ++ran;
    }
    if (ran == 0) std::fprintf(stderr, "no benchmark matches '%s' (try --list)\n", filter.c_str());
    return ran == 0 ? 1 : 0;
}
