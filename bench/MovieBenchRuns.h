// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Bench.h"
#include "MoviePeers.h"

// What the movie benchmarks share about their runs.

// Runs of each side: FB_BENCH_RUNS, 3 by default; the median counts.
int MovieBenchRuns();
// The peer's compressor is among FB_BENCH_CODECS (all when unset).
bool MovieBenchWanted(const MoviePeer& peer);
// Each run starts with the disk done writing what the run before it wrote.
void SettleDisk();
// Each window in a child would otherwise complain on the terminal that it has no runtime folder.
void EnsureRuntimeFolder();
