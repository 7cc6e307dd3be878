// SPDX-License-Identifier: GPL-3.0-or-later
// Huffman tables made from counted symbols, and Motion JPEG frames that use them: a valid code for
// every symbol, shorter codes for the symbols used most, and frames that still decode.
#include "video/Compressors.h"
#include "video/HuffmanTables.h"
#include "video/JpegStripCompressor.h"
#include "video/MovieChecks.h"
#include "video/MovieSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using namespace vfw;

bool BaselineSymbol(int symbol, bool dc) {
    if (dc) return symbol <= 11;
    return symbol == 0x00 || symbol == 0xF0 || ((symbol & 15) >= 1 && (symbol & 15) <= 10);
}

// Each symbol's code length, as a decoder assigns the canonical codes of the table.
std::map<int, int> CodeLengths(const HuffmanTable& table) {
    std::map<int, int> lengths;
    size_t at = 0;
    for (int length = 1; length <= 16; ++length)
        for (int i = 0; i < table.bits[static_cast<size_t>(length)]; ++i)
            lengths[table.symbols[at++]] = length;
    return lengths;
}

// The Kraft sum in units of 2^-16: 65536 would use every code, all ones included.
int64_t KraftSum(const HuffmanTable& table) {
    int64_t sum = 0;
    for (int length = 1; length <= 16; ++length)
        sum += int64_t{table.bits[static_cast<size_t>(length)]} << (16 - length);
    return sum;
}

TEST(HuffmanTables, EverySymbolGetsAPrefixCodeAndTheFrequentOnesTheShortest) {
    struct Case {
        const char* name;
        bool dc;
        std::map<int, int64_t> counts;
    };
    const Case cases[] = {
        {"nothing counted", false, {}},
        {"dc, one category only", true, {{4, 1000000}}},
        {"ac, typical", false, {{0x00, 500000}, {0x01, 300000}, {0x02, 120000}, {0x11, 60000}, {0xF0, 900}}},
        // A count so skewed that the rare symbols would need codes far longer than 16 bits.
        {"ac, extreme", false, {{0x01, int64_t{1} << 40}, {0x02, int64_t{1} << 30}, {0x00, int64_t{1} << 20}}},
        {"dc, even", true, {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}, {10, 5}, {11, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<int64_t, 256> counts{};
        for (const auto& [symbol, count] : c.counts)
            counts[static_cast<size_t>(symbol)] = count;
        const HuffmanTable table = OptimalTable(counts, c.dc);
        const std::map<int, int> lengths = CodeLengths(table);
        for (int s = 0; s < 256; ++s)
            EXPECT_EQ(lengths.count(s) == 1, BaselineSymbol(s, c.dc)) << "symbol " << s;
        EXPECT_EQ(table.SymbolCount(), static_cast<int>(lengths.size())) << "each symbol once";
        EXPECT_LT(KraftSum(table), 65536) << "a prefix code that leaves out the code of all ones";
        EXPECT_EQ(table.bits[0], 0);
        for (const auto& [a, countA] : c.counts)
            for (const auto& [b, countB] : c.counts)
                if (countA > countB) {
                    EXPECT_LE(lengths.at(a), lengths.at(b)) << a << " is used more than " << b;
                }
    }
}

// Frames after the first are coded with tables of their own, which every decoder reads like the
// standard ones: the frames come back as close to the pictures as the first.
TEST_F(VideoLibraryTest, MotionJpegFramesAfterTheFirstUseTablesOfTheirOwnAndStillDecode) {
    std::vector<TestBitmap> frames;
    for (int i = 0; i < 40; ++i)
        frames.push_back(MakeTestBitmap(96, 80, i % 7));
    const std::string path = PathFor("tables.avi");
    MovieSession::WriteMovie(path, OptionsFor(MakeFourCC("MJPG")), frames);

    const AviLayout layout = LayoutOf(path);
    ASSERT_EQ(layout.frames.size(), frames.size());
    // The Huffman tables (DHT segments) of a frame: what lies between its first DHT marker and its
    // scan.
    auto tablesOf = [&](size_t frame) {
        const std::vector<uint8_t> bytes = ReadChunkData(path, layout.frames[frame]);
        const uint8_t dht[2] = {0xFF, 0xC4}, sos[2] = {0xFF, 0xDA};
        const auto first = std::search(bytes.begin(), bytes.end(), dht, dht + 2);
        const auto scan = std::search(first, bytes.end(), sos, sos + 2);
        return std::vector<uint8_t>(first, scan);
    };
    EXPECT_NE(tablesOf(0), tablesOf(1)) << "the first frame has the standard tables, the second its own";
    EXPECT_FALSE(tablesOf(1).empty());

    const QByteArray decoded = DecodedOf(path);
    ASSERT_EQ(static_cast<size_t>(decoded.size()), frames.size() * 96 * 80 * 3);
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_LE(MeanFrameError(decoded, i, 96, 80, UprightBgr(frames[i]), 96, 80), 3) << "frame " << i;
}

} // namespace
