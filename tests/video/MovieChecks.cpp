// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/MovieChecks.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Reduces AVI files to values that a test can compare directly. LayoutOf, ProbeOf and DecodedOf
// turn a path into a layout, a probe result or raw pixels; on failure they record a non-fatal test
// failure and still return, so the test goes on with whatever was filled in. IndexMismatch and
// IndexedKeyFrames work on a layout alone, the former stopping at the first disagreement it meets.
// MeanFrameError works on the raw pixels. Nothing is shared between calls.
double MeanFrameError(const QByteArray& decoded, size_t frameIndex, int decodedWidth, int decodedHeight,
                      const std::vector<uint8_t>& expected, int width, int height) {
    const size_t frameBytes = static_cast<size_t>(decodedWidth) * decodedHeight * 3;
    // A buffer that ends before this frame does gives a value far above 255, the largest possible
    // mean, instead of a read past its end.
    if (decoded.size() < static_cast<qsizetype>((frameIndex + 1) * frameBytes)) return 1e9;
    const auto* frame = reinterpret_cast<const uint8_t*>(decoded.constData()) + frameIndex * frameBytes;
    double sum = 0;
    // Rows advance by the decoded width in one buffer and by the expected width in the other,
    // which skips padding. With widths 8 and 6, row 1 starts at byte 24 and byte 18. The expected
    // size must not exceed the decoded one.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x)
            sum += std::abs(frame[static_cast<size_t>(y) * decodedWidth * 3 + x] -
                            expected[static_cast<size_t>(y) * width * 3 + x]);
    return sum / (static_cast<double>(width) * height * 3);
}

namespace {

// The pointers refer into layout.frames, so the layout must outlive them unchanged.
std::vector<const AviDataChunk*> FramesOfList(const AviLayout& layout, size_t list) {
    std::vector<const AviDataChunk*> frames;
    for (const AviDataChunk& f : layout.frames)
        if (f.movieList == list) frames.push_back(&f);
    return frames;
}

// The movie list an index chunk lies in: the last one that starts before it.
size_t ListHolding(const AviLayout& layout, int64_t offset) {
    // Relies on the lists being in ascending order. With lists at 300 and 5000, offset 4000 gives
    // 0 and 6000 gives 1.
    size_t list = 0;
    for (size_t i = 0; i < layout.movieLists.size(); ++i)
        if (layout.movieLists[i] < offset) list = i;
    return list;
}

} // namespace

std::string IndexMismatch(const AviLayout& layout) {
    if (layout.movieLists.empty()) return "no movie list";
    // A file without idx1 passes here, so a test that requires one has to check layout.index
    // itself.
    if (!layout.index.empty()) {
        const auto frames = FramesOfList(layout, 0);
        if (layout.index.size() != frames.size())
            return "idx1 has " + std::to_string(layout.index.size()) + " entries for " +
                   std::to_string(frames.size()) + " frames";
        for (size_t i = 0; i < frames.size(); ++i) {
            const AviIndexEntry& e = layout.index[i];
            // idx1 offsets count from the movie list's start to the chunk header; the 8 steps over
            // the id and size to the data.
            if (e.id != frames[i]->id || e.size != frames[i]->size ||
                layout.movieLists[0] + e.offset + 8 != frames[i]->dataOffset)
                return "idx1 entry " + std::to_string(i) + " misses its frame";
        }
    }
    for (size_t k = 0; k < layout.standardIndexes.size(); ++k) {
        const AviStandardIndex& ix = layout.standardIndexes[k];
        const auto frames = FramesOfList(layout, ListHolding(layout, ix.chunkOffset));
        if (ix.entries.size() != frames.size())
            return "ix chunk " + std::to_string(k) + " has " + std::to_string(ix.entries.size()) +
                   " entries for " + std::to_string(frames.size()) + " frames";
        // Unlike idx1, these entries point straight at the data, so no 8 is added.
        for (size_t i = 0; i < frames.size(); ++i)
            if (ix.entries[i].size != frames[i]->size ||
                static_cast<int64_t>(ix.baseOffset + ix.entries[i].offset) != frames[i]->dataOffset)
                return "ix chunk " + std::to_string(k) + " entry " + std::to_string(i) + " misses its frame";
    }
    if (layout.superIndex.size() != layout.standardIndexes.size())
        return "the super index has " + std::to_string(layout.superIndex.size()) + " entries for " +
               std::to_string(layout.standardIndexes.size()) + " ix chunks";
    for (size_t k = 0; k < layout.superIndex.size(); ++k) {
        const AviSuperIndexEntry& e = layout.superIndex[k];
        const AviStandardIndex& ix = layout.standardIndexes[k];
        // The size covers the 8-byte chunk header, 24 bytes of index header and 8 bytes per entry:
        // 56 for three frames.
        if (static_cast<int64_t>(e.offset) != ix.chunkOffset || e.size != 32 + 8 * ix.entries.size() ||
            e.duration != ix.entries.size())
            return "super index entry " + std::to_string(k) + " misses its ix chunk";
    }
    return {};
}

std::vector<bool> IndexedKeyFrames(const AviLayout& layout) {
    std::vector<bool> keys;
    // Only one kind of index is read, because idx1 repeats the first part's frames and would count
    // them twice.
    if (!layout.standardIndexes.empty()) {
        for (const AviStandardIndex& ix : layout.standardIndexes)
            for (const AviStandardIndexEntry& e : ix.entries)
                keys.push_back(e.keyFrame);
    } else {
        for (const AviIndexEntry& e : layout.index)
            keys.push_back(e.IsKeyFrame());
    }
    return keys;
}

AviLayout LayoutOf(const std::string& path) {
    AviLayout layout;
    std::string error;
    if (!ReadAviLayout(path, layout, error)) ADD_FAILURE() << path << ": " << error;
    return layout;
}

ProbedMovie ProbeOf(const std::string& path) {
    ProbedMovie movie;
    const QString error = ProbeMovie(QString::fromStdString(path), movie);
    if (!error.isEmpty()) ADD_FAILURE() << error.toStdString();
    return movie;
}

// When decoding fails the array stays empty, which MeanFrameError then reports as 1e9.
QByteArray DecodedOf(const std::string& path) {
    QByteArray pixels;
    const QString error = DecodeBgr24(QString::fromStdString(path), pixels);
    if (!error.isEmpty()) ADD_FAILURE() << error.toStdString();
    return pixels;
}
