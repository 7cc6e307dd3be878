// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/Mp4Walker.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Reads an MP4 file's structure into Mp4Facts, independently of the library that wrote it.
// ReadMp4Facts opens the file and hands it to a Reader, which walks the top-level boxes, loads
// moov, follows its first track down to the sample tables and spreads those into one entry per
// sample. Last, each sample must lie inside an mdat. The first fault stops the reading with a text
// in `error`, and Mp4FactsOf turns that into a test failure. The file's numbers are big-endian,
// whatever the machine.
uint32_t Be32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
uint64_t Be64(const uint8_t* p) {
    return (static_cast<uint64_t>(Be32(p)) << 32) | Be32(p + 4);
}

// The payload is a copy without the 8-byte header, so the offsets used further down count from the
// byte after the type.
struct Box {
    std::string type;
    std::vector<uint8_t> payload;
};

// Meant for one Read: the boxes, the mdat ranges and the sample entries are appended and never
// cleared here. The stream and the facts are references and must outlive it.
class Reader {
public:
    Reader(std::ifstream& in, Mp4Facts& facts) : in_(in), facts_(facts) {}

    bool Read(uint64_t fileSize, std::string& error) {
        std::vector<uint8_t> moov;
        int moovCount = 0;
        for (uint64_t at = 0; at < fileSize;) {
            // Bytes 0 to 3 take the size, 4 to 7 the type, and 8 to 15 the 64-bit size when there
            // is one.
            uint8_t head[16];
            if (fileSize - at < 8 || !ReadAt(at, head, 8)) return Fail(error, "a box header runs past the end");
            uint64_t size = Be32(head);
            uint64_t header = 8;
            // A size of 1 means that the real one follows the type in 8 bytes, which makes the
            // header 16 bytes long.
            if (size == 1) {
                if (!ReadAt(at + 8, head + 8, 8)) return Fail(error, "a 64-bit box size runs past the end");
                size = Be64(head + 8);
                header = 16;
            }
            const std::string type(reinterpret_cast<const char*>(head + 4), 4);
            // Comparing with what is left of the file avoids an overflow in at + size, and a size
            // of at least the header keeps the loop moving. A size of 0, which the format lets
            // mean "up to the end of the file", is refused too.
            if (size < header || size > fileSize - at)
                return Fail(error, "box " + type + " at " + std::to_string(at) + " has a bad size");
            facts_.boxes.push_back({type, at, size});
            if (type == "moov") {
                ++moovCount;
                moov.resize(size - header);
                if (!ReadAt(at + header, moov.data(), moov.size())) return Fail(error, "cannot read moov");
            }
            // The range starts after the header and its end is exclusive.
            if (type == "mdat") mdats_.push_back({at + header, at + size});
            at += size;
        }
        if (facts_.boxes.empty() || facts_.boxes.front().type != "ftyp") return Fail(error, "no ftyp first");
        if (moovCount != 1) return Fail(error, std::to_string(moovCount) + " movie boxes");
        // The samples are checked last, because mdat may stand after moov and its range must be
        // known by then.
        return Movie(moov, error) && SamplesInData(error);
    }

private:
    bool Fail(std::string& error, const std::string& text) {
        error = text;
        return false;
    }
    bool ReadAt(uint64_t at, uint8_t* to, size_t n) {
        // A short read leaves the stream in a failed state, in which the next seek would do
        // nothing.
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(at));
        in_.read(reinterpret_cast<char*>(to), static_cast<std::streamsize>(n));
        return static_cast<size_t>(in_.gcount()) == n;
    }

    // Splits a payload into its child boxes, starting at `from`. The children must fill it
    // exactly: 1 to 7 bytes left over are an error, and so is a 64-bit size, since its marker 1 is
    // below 8.
    static bool Children(const std::vector<uint8_t>& data, size_t from, std::vector<Box>& boxes) {
        for (size_t at = from; at < data.size();) {
            if (data.size() - at < 8) return false;
            const uint32_t size = Be32(data.data() + at);
            if (size < 8 || size > data.size() - at) return false;
            boxes.push_back({std::string(reinterpret_cast<const char*>(data.data() + at + 4), 4),
                             std::vector<uint8_t>(data.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                                  data.begin() + static_cast<std::ptrdiff_t>(at + size))});
            at += size;
        }
        return true;
    }
    // Returns the first match, as a pointer into `boxes` that holds only while that vector is left
    // unchanged.
    static const Box* Find(const std::vector<Box>& boxes, const std::string& type) {
        for (const Box& b : boxes)
            if (b.type == type) return &b;
        return nullptr;
    }
    // Creation and modification times, then `middle` bytes, then the duration.
    static bool Timed(const Box& box, size_t middle, uint8_t& version, uint64_t& duration, const uint8_t*& mid) {
        // Version 1 stores the times and the duration in 8 bytes, other versions in 4. With 4
        // middle bytes, version 0 has `mid` at byte 12 and the duration at 16, and version 1 has
        // them at 20 and 24.
        const auto& p = box.payload;
        if (p.size() < 4) return false;
        version = p[0];
        const size_t time = version == 1 ? 8 : 4;
        if (p.size() < 4 + 3 * time + middle) return false;
        mid = p.data() + 4 + 2 * time;
        duration = time == 8 ? Be64(mid + middle) : Be32(mid + middle);
        return true;
    }

    bool Movie(const std::vector<uint8_t>& moov, std::string& error) {
        std::vector<Box> top, trak, mdia, minf, stbl;
        if (!Children(moov, 0, top)) return Fail(error, "moov holds a bad box");
        // An mvex box announces that the movie goes on in fragments.
        facts_.fragmented = Find(top, "mvex") != nullptr;
        // Every track is counted, but only the first one is described below.
        for (const Box& b : top)
            if (b.type == "trak") ++facts_.trackCount;
        const Box* mvhd = Find(top, "mvhd");
        const Box* trakBox = Find(top, "trak");
        if (mvhd == nullptr || trakBox == nullptr || !Children(trakBox->payload, 0, trak))
            return Fail(error, "no mvhd or trak");
        const Box* tkhd = Find(trak, "tkhd");
        const Box* mdiaBox = Find(trak, "mdia");
        if (tkhd == nullptr || mdiaBox == nullptr || !Children(mdiaBox->payload, 0, mdia))
            return Fail(error, "no tkhd or mdia");
        const Box* mdhd = Find(mdia, "mdhd");
        const Box* minfBox = Find(mdia, "minf");
        if (mdhd == nullptr || minfBox == nullptr || !Children(minfBox->payload, 0, minf))
            return Fail(error, "no mdhd or minf");
        const Box* stblBox = Find(minf, "stbl");
        if (stblBox == nullptr || !Children(stblBox->payload, 0, stbl)) return Fail(error, "no stbl");

        Mp4TrackFacts& t = facts_.track;
        const uint8_t* mid = nullptr;
        if (!Timed(*mvhd, 4, t.headerVersions[0], t.movieDuration, mid)) return Fail(error, "bad mvhd");
        t.movieTimescale = Be32(mid);
        // The 8 middle bytes are the track's number and a reserved field. The other two headers
        // have their 4-byte timescale there.
        if (!Timed(*tkhd, 8, t.headerVersions[1], t.trackDuration, mid)) return Fail(error, "bad tkhd");
        const size_t tkhdTime = t.headerVersions[1] == 1 ? 8 : 4;
        // After the duration: 8 reserved, layer, group, volume, reserved (8), matrix (36), size.
        const size_t sizeAt = 4 + 3 * tkhdTime + 8 + 8 + 8 + 36;
        // The size starts at byte 76 for version 0 (4 + 12 + 8 + 8 + 8 + 36) and at 88 for version
        // 1, with 4 bytes each for width and height.
        if (tkhd->payload.size() < sizeAt + 8) return Fail(error, "short tkhd");
        // Both are 16.16 fixed-point numbers: 160 is stored as 160 * 65536, and the shift drops
        // the fraction.
        t.width = Be32(tkhd->payload.data() + sizeAt) >> 16;
        t.height = Be32(tkhd->payload.data() + sizeAt + 4) >> 16;
        if (!Timed(*mdhd, 4, t.headerVersions[2], t.mediaDuration, mid)) return Fail(error, "bad mdhd");
        t.mediaTimescale = Be32(mid);
        return SampleTables(stbl, error);
    }

    bool SampleTables(const std::vector<Box>& stbl, std::string& error) {
        Mp4TrackFacts& t = facts_.track;
        const Box* stsd = Find(stbl, "stsd");
        const Box* stts = Find(stbl, "stts");
        const Box* stsc = Find(stbl, "stsc");
        const Box* stsz = Find(stbl, "stsz");
        const Box* stco = Find(stbl, "stco");
        const Box* co64 = Find(stbl, "co64");
        const Box* stss = Find(stbl, "stss");
        if (!stsd || !stts || !stsc || !stsz || (!stco && !co64)) return Fail(error, "a sample table is missing");
        // Version and flags, the entry count and the first entry's size take 12 bytes, and the
        // entry's type follows. A shorter box leaves the name empty without failing.
        if (stsd->payload.size() >= 16) t.sampleEntry.assign(reinterpret_cast<const char*>(stsd->payload.data() + 12), 4);
        t.chunkOffsetBox = stco ? "stco" : "co64";

        // A box too short for its count gives 0, and the size checks that follow refuse it because
        // they ask for at least 8 bytes.
        auto count = [](const Box& b) { return b.payload.size() >= 8 ? Be32(b.payload.data() + 4) : 0u; };
        // Sizes.
        if (stsz->payload.size() < 12) return Fail(error, "short stsz");
        const uint32_t uniform = Be32(stsz->payload.data() + 4);
        const uint32_t samples = Be32(stsz->payload.data() + 8);
        // A size shared by all samples comes without a table. The 64-bit factor keeps a huge count
        // from wrapping: 4 * 2^30 would be 0 in 32 bits.
        if (uniform == 0 && stsz->payload.size() < 12 + 4ull * samples) return Fail(error, "short stsz");
        for (uint32_t i = 0; i < samples; ++i)
            t.sizes.push_back(uniform != 0 ? uniform : Be32(stsz->payload.data() + 12 + 4 * i));
        // Times.
        uint64_t time = 0;
        const uint32_t runs = count(*stts);
        if (stts->payload.size() < 8 + 8ull * runs) return Fail(error, "short stts");
        // Each run is a number of samples and the duration they share. Runs of 3 * 1024 and 1 *
        // 2048 start samples at 0, 1024, 2048 and 3072.
        for (uint32_t r = 0; r < runs; ++r) {
            const uint32_t n = Be32(stts->payload.data() + 8 + 8 * r);
            const uint32_t delta = Be32(stts->payload.data() + 12 + 8 * r);
            for (uint32_t k = 0; k < n; ++k) {
                t.times.push_back(time);
                t.durations.push_back(delta);
                time += delta;
            }
        }
        // From here on the sizes, times and durations are equally long and share one index.
        if (t.times.size() != samples) return Fail(error, "stts and stsz count different samples");
        // Key frames: all without a sync table.
        t.hasSyncTable = stss != nullptr;
        t.keyFrames.assign(samples, stss == nullptr);
        if (stss) {
            const uint32_t n = count(*stss);
            if (stss->payload.size() < 8 + 4ull * n) return Fail(error, "short stss");
            for (uint32_t k = 0; k < n; ++k) {
                const uint32_t index = Be32(stss->payload.data() + 8 + 4 * k);
                // The table counts samples from 1, so 0 is as wrong as a number past the end.
                if (index == 0 || index > samples) return Fail(error, "stss names no sample");
                t.keyFrames[index - 1] = true;
            }
        }
        // Offsets: chunks, the samples in each from stsc.
        const Box& offsetBox = stco ? *stco : *co64;
        const size_t width = stco ? 4 : 8;
        const uint32_t chunks = count(offsetBox);
        if (offsetBox.payload.size() < 8 + width * chunks) return Fail(error, "short chunk offsets");
        const uint32_t entries = count(*stsc);
        if (stsc->payload.size() < 8 + 12ull * entries) return Fail(error, "short stsc");
        size_t sample = 0;
        for (uint32_t chunk = 1; chunk <= chunks; ++chunk) {
            uint32_t perChunk = 0;
            // An entry holds from its first chunk until the next entry's, and the last one that
            // fits wins. With first chunks 1 and 4 and counts 3 and 1, chunks 1 to 3 hold three
            // samples each and the later ones a single one.
            for (uint32_t e = 0; e < entries; ++e)
                if (Be32(stsc->payload.data() + 8 + 12 * e) <= chunk) perChunk = Be32(stsc->payload.data() + 12 + 12 * e);
            const uint8_t* at = offsetBox.payload.data() + 8 + width * (chunk - 1);
            uint64_t offset = width == 4 ? Be32(at) : Be64(at);
            // Samples lie back to back in a chunk: one at 1000 with sizes 50 and 70 gives offsets
            // 1000 and 1050. Stopping at `samples` keeps a surplus in the last chunk from reading
            // past the sizes.
            for (uint32_t k = 0; k < perChunk && sample < samples; ++k, ++sample) {
                t.offsets.push_back(offset);
                offset += t.sizes[sample];
            }
        }
        if (t.offsets.size() != samples) return Fail(error, "the chunks hold " + std::to_string(t.offsets.size()) + " of " + std::to_string(samples) + " samples");
        return true;
    }

    bool SamplesInData(std::string& error) {
        const Mp4TrackFacts& t = facts_.track;
        for (size_t i = 0; i < t.offsets.size(); ++i) {
            bool inside = false;
            // A sample must fit whole into one mdat, and it may end exactly where that one does.
            for (const auto& [begin, end] : mdats_)
                inside = inside || (t.offsets[i] >= begin && t.offsets[i] + t.sizes[i] <= end);
            if (!inside) return Fail(error, "sample " + std::to_string(i) + " lies outside every mdat");
        }
        return true;
    }

    std::ifstream& in_;
    Mp4Facts& facts_;
    std::vector<std::pair<uint64_t, uint64_t>> mdats_;
};

} // namespace

std::string Mp4Facts::TopLevelTypes() const {
    std::string types;
    for (const Mp4TopBox& b : boxes)
        types += (types.empty() ? "" : " ") + b.type;
    return types;
}

bool ReadMp4Facts(const std::string& path, Mp4Facts& facts, std::string& error) {
    // Clears what an earlier file left. After a failure the facts hold what was read up to that
    // point.
    facts = Mp4Facts{};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    in.seekg(0, std::ios::end);
    const auto size = static_cast<uint64_t>(in.tellg());
    return Reader(in, facts).Read(size, error);
}

Mp4Facts Mp4FactsOf(const std::string& path) {
    Mp4Facts facts;
    std::string error;
    // The failure does not end the test, which goes on with whatever facts were read.
    if (!ReadMp4Facts(path, facts, error)) ADD_FAILURE() << path << ": " << error;
    return facts;
}

std::vector<uint8_t> Mp4SampleData(const std::string& path, const Mp4TrackFacts& track, size_t i) {
    // The track must come from the same file. An index past its samples throws instead of reading
    // elsewhere.
    std::vector<uint8_t> data(track.sizes.at(i));
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(track.offsets.at(i)));
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return data;
}
