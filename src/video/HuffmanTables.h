// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace vfw {

// How often each Huffman symbol of a baseline JPEG's scan was used: DC categories 0 to 11, AC
// run/size bytes 0x00 to 0xFF, for the luma (0) and the chroma (1) tables.
struct HuffmanCounts {
    std::array<std::array<int64_t, 256>, 2> dc{};
    std::array<std::array<int64_t, 256>, 2> ac{};

    void Add(const HuffmanCounts& other);
};

// One Huffman table as a JPEG's DHT segment holds it: how many codes of each length from 1 to 16
// (bits[0] unused), and the symbols in the order of their codes.
struct HuffmanTable {
    std::array<uint8_t, 17> bits{};
    std::array<uint8_t, 256> symbols{};
    int SymbolCount() const;
};

// The shortest codes for these counts, no code longer than 16 bits and none of all ones. Every
// symbol a baseline scan may use gets a code, also one that was never counted (`dc` chooses DC
// categories 0 to 11, else AC run/size symbols), so that the table serves the frames after the
// ones counted.
HuffmanTable OptimalTable(const std::array<int64_t, 256>& counts, bool dc);

} // namespace vfw
