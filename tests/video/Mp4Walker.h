// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An independent reader of MP4 files: walks the boxes and decodes the movie box's track and
// sample tables, without any help from the library under test or from FFmpeg.
struct Mp4TopBox {
    std::string type;
    uint64_t offset = 0;
    uint64_t size = 0; // header included
};

struct Mp4TrackFacts {
    uint32_t movieTimescale = 0;
    uint64_t movieDuration = 0; // mvhd
    uint64_t trackDuration = 0; // tkhd, in the movie's timescale
    uint32_t mediaTimescale = 0;
    uint64_t mediaDuration = 0; // mdhd
    uint8_t headerVersions[3] = {}; // mvhd, tkhd, mdhd
    std::string sampleEntry;        // "avc1", "mp4v"
    uint32_t width = 0;             // tkhd, whole pixels
    uint32_t height = 0;
    std::string chunkOffsetBox;     // "stco" or "co64"
    bool hasSyncTable = false;
    // Per sample, expanded from the tables.
    std::vector<uint64_t> offsets;
    std::vector<uint32_t> sizes;
    std::vector<uint64_t> times; // decoding times, media timescale
    std::vector<uint32_t> durations;
    std::vector<bool> keyFrames;
};

struct Mp4Facts {
    std::vector<Mp4TopBox> boxes; // the top-level boxes in file order
    int trackCount = 0;
    bool fragmented = false; // mvex in the movie box
    Mp4TrackFacts track;     // the first track's
    std::string TopLevelTypes() const; // "ftyp moov free mdat"
};

// False with `error` set when the file is not a well-formed MP4 file with one movie box whose
// samples all lie within its mdat boxes.
bool ReadMp4Facts(const std::string& path, Mp4Facts& facts, std::string& error);

// The facts or an ADD_FAILURE.
Mp4Facts Mp4FactsOf(const std::string& path);
// The bytes of sample i.
std::vector<uint8_t> Mp4SampleData(const std::string& path, const Mp4TrackFacts& track, size_t i);
