// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/HuffmanTables.h"

#include <cstddef>
#include <limits>

namespace vfw {

namespace {

constexpr int Symbols = 256;
constexpr int MaxCodeLength = 16;

bool BaselineSymbol(int symbol, bool dc) {
    if (dc) return symbol <= 11;
    const int run = symbol >> 4, size = symbol & 15;
    return symbol == 0x00 || symbol == 0xF0 || (run <= 15 && size >= 1 && size <= 10);
}

} // namespace

void HuffmanCounts::Add(const HuffmanCounts& other) {
    for (size_t t = 0; t < 2; ++t)
        for (size_t s = 0; s < Symbols; ++s) {
            dc[t][s] += other.dc[t][s];
            ac[t][s] += other.ac[t][s];
        }
}

int HuffmanTable::SymbolCount() const {
    int count = 0;
    for (int length = 1; length <= MaxCodeLength; ++length)
        count += bits[static_cast<size_t>(length)];
    return count;
}

HuffmanTable OptimalTable(const std::array<int64_t, 256>& counts, bool dc) {
    // One more symbol than a table holds, counted once and least often, takes the code of all ones.
    std::array<int64_t, Symbols + 1> frequency{};
    for (int s = 0; s < Symbols; ++s)
        if (BaselineSymbol(s, dc)) frequency[static_cast<size_t>(s)] = counts[static_cast<size_t>(s)] + 1;
    frequency[Symbols] = 1;

    // Huffman's construction: the two least frequent trees join until one is left; each symbol's
    // code length is the depth it ends at. Ties take the highest symbol first, so the reserved one
    // ends deepest.
    std::array<int, Symbols + 1> codeLength{};
    std::array<int, Symbols + 1> next{};
    next.fill(-1);
    for (;;) {
        int least = -1, second = -1;
        int64_t leastFrequency = std::numeric_limits<int64_t>::max(), secondFrequency = leastFrequency;
        for (int s = 0; s <= Symbols; ++s) {
            const int64_t f = frequency[static_cast<size_t>(s)];
            if (f == 0) continue;
            if (f <= leastFrequency) {
                second = least;
                secondFrequency = leastFrequency;
                least = s;
                leastFrequency = f;
            } else if (f <= secondFrequency) {
                second = s;
                secondFrequency = f;
            }
        }
        if (second < 0) break;
        frequency[static_cast<size_t>(least)] += frequency[static_cast<size_t>(second)];
        frequency[static_cast<size_t>(second)] = 0;
        int s = least;
        for (;;) {
            ++codeLength[static_cast<size_t>(s)];
            if (next[static_cast<size_t>(s)] < 0) break;
            s = next[static_cast<size_t>(s)];
        }
        next[static_cast<size_t>(s)] = second;
        for (s = second; s >= 0; s = next[static_cast<size_t>(s)])
            ++codeLength[static_cast<size_t>(s)];
    }

    std::array<int, Symbols + 2> perLength{};
    for (int length : codeLength)
        if (length > 0) ++perLength[static_cast<size_t>(length)];
    // Codes longer than 16 bits: a pair of them becomes one a bit shorter, and a shorter code
    // splits to make room.
    for (int length = Symbols + 1; length > MaxCodeLength; --length)
        while (perLength[static_cast<size_t>(length)] > 0) {
            int shorter = length - 2;
            while (perLength[static_cast<size_t>(shorter)] == 0)
                --shorter;
            perLength[static_cast<size_t>(length)] -= 2;
            ++perLength[static_cast<size_t>(length - 1)];
            perLength[static_cast<size_t>(shorter + 1)] += 2;
            --perLength[static_cast<size_t>(shorter)];
        }
    // The reserved symbol's code, one of the longest, goes.
    int longest = MaxCodeLength;
    while (longest > 0 && perLength[static_cast<size_t>(longest)] == 0)
        --longest;
    if (longest > 0) --perLength[static_cast<size_t>(longest)];

    HuffmanTable table;
    for (int length = 1; length <= MaxCodeLength; ++length)
        table.bits[static_cast<size_t>(length)] = static_cast<uint8_t>(perLength[static_cast<size_t>(length)]);
    // The symbols by the length of their first codes, shortest first.
    size_t at = 0;
    for (int length = 1; length <= Symbols + 1; ++length)
        for (int s = 0; s < Symbols; ++s)
            if (codeLength[static_cast<size_t>(s)] == length) table.symbols[at++] = static_cast<uint8_t>(s);
    return table;
}

} // namespace vfw
