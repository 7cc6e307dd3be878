// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

// The benchmark program's registry: each bench file registers named runs; `flickbrook_bench NAME`
// runs the ones whose name starts with NAME, no argument runs all.
struct BenchCase {
    std::string name;
    std::string description;
    std::function<void()> run;
};

std::vector<BenchCase>& BenchCases();

struct BenchRegistrar {
    BenchRegistrar(std::string name, std::string description, std::function<void()> run) {
        BenchCases().push_back({std::move(name), std::move(description), std::move(run)});
    }
};

#define FB_BENCH_CONCAT2(a, b) a##b
#define FB_BENCH_CONCAT(a, b) FB_BENCH_CONCAT2(a, b)
#define FB_BENCH(name, description)                                                                     \
    static void FB_BENCH_CONCAT(BenchBody, __LINE__)();                                                 \
    static BenchRegistrar FB_BENCH_CONCAT(benchRegistrar, __LINE__)(name, description,                  \
                                                                    &FB_BENCH_CONCAT(BenchBody, __LINE__)); \
    static void FB_BENCH_CONCAT(BenchBody, __LINE__)()

// Wall-clock seconds since some fixed point.
double BenchNow();
// Peak resident memory of this process so far, in megabytes.
double BenchPeakMegabytes();
// The middle value (0 for none).
double Median(std::vector<double> values);
