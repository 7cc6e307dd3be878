// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/Mp4MovieBox.h"

#include "video/Mp4Boxes.h"

extern "C" {
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <utility>

namespace vfw {

namespace {

// Per sample at most: a time-to-sample run (8 bytes), a sync entry (4), a size (4) and a 64-bit
// chunk offset (8); the five table boxes' headers and the one sample-to-chunk run; the three
// header boxes grown to 64-bit times.
constexpr int64_t TableBytesPerSample = 24;
// Four table boxes take 16 bytes before their entries: box header 8, version and flags 4, entry
// count 4. stsz has one more word for the common size (the 4), and the single stsc run takes 12,
// so the sum is 96.
constexpr int64_t TableBytesOnce = 5 * 16 + 12 + 4;
// A header box that goes from version 0 to version 1 widens two times and a duration by 4 bytes
// each, 12 in all, and mvhd, tkhd and mdhd may all grow.
constexpr int64_t LongerTimes = 3 * 12;

// The boxes Write opens and rebuilds child by child. They are the path from moov down to stbl; a
// box that is neither here, replaced nor a timed header goes to the output whole.
bool IsContainer(const Mp4Box& box) {
    return box.Is("moov") || box.Is("trak") || box.Is("mdia") || box.Is("minf") || box.Is("stbl");
}

// What describes samples, or fragments of them: written afresh, or (fragment defaults) no longer
// wanted.
bool IsReplaced(const Mp4Box& box) {
    // A table that was copied and also written by WriteSampleTables would stand twice in stbl.
    // mvex has to go because it announces fragments, which the finished movie does not have.
    for (const char* type : {"mvex", "stts", "ctts", "cslg", "stss", "stps", "sdtp", "stsc", "stsz", "stz2",
                             "stco", "co64", "sbgp", "sgpd", "subs", "saiz", "saio"})
        if (box.Is(type)) return true;
    return false;
}

// mvhd, tkhd and mdhd keep their times in 32 bits (version 0) or 64 (version 1). `middle` is what
// lies between the modification time and the duration: the timescale, or tkhd's track id and a
// reserved word.
struct TimedHeader {
    // Middle and Rest point into the payload of the box that was read, so those bytes must outlive
    // this struct. The old duration is not kept, since WriteTimedHeader is given a new one.
    uint8_t Version = 0;
    uint32_t Flags = 0;
    uint64_t Creation = 0;
    uint64_t Modification = 0;
    const uint8_t* Middle = nullptr;
    size_t MiddleSize = 0;
    const uint8_t* Rest = nullptr;
    size_t RestSize = 0;
};

// Splits the payload around the duration. For a version 0 mvhd the fixed part is 4 + 3 * 4 + 4 =
// 20 bytes, with the duration in bytes 16 to 19 and Rest from 20; in version 1 it is 4 + 3 * 8 + 4
// = 32. False when the payload is too short or the version is unknown.
bool ReadTimedHeader(const Mp4Box& box, size_t middleSize, TimedHeader& header) {
    const uint8_t* p = box.Payload;
    if (box.PayloadSize < 4) return false;
    header.Version = p[0];
    header.Flags = ReadBigEndian32(p) & 0xFFFFFF;
    if (header.Version > 1) return false;
    const size_t timeSize = header.Version == 1 ? 8 : 4;
    const size_t fixed = 4 + 3 * timeSize + middleSize;
    // Must come before the reads below, and keeps the subtraction for RestSize from wrapping
    // around.
    if (box.PayloadSize < fixed) return false;
    auto time = [&](const uint8_t* at) { return timeSize == 8 ? ReadBigEndian64(at) : ReadBigEndian32(at); };
    header.Creation = time(p + 4);
    header.Modification = time(p + 4 + timeSize);
    header.Middle = p + 4 + 2 * timeSize;
    header.MiddleSize = middleSize;
    header.Rest = p + fixed;
    header.RestSize = box.PayloadSize - fixed;
    return true;
}

// The timescale of an mvhd or mdhd box; 0 when it has none.
uint32_t TimescaleOf(const Mp4Box* box) {
    // The middle size of 4 fits mvhd and mdhd. A tkhd would give its track id here instead.
    TimedHeader header;
    if (box == nullptr || !ReadTimedHeader(*box, 4, header)) return 0;
    return ReadBigEndian32(header.Middle);
}

void WriteTimedHeader(Mp4BoxWriter& out, const Mp4Box& box, const TimedHeader& header, uint64_t duration) {
    // The version applies to the whole box, so one value above 32 bits widens all three. At 90000
    // ticks a second a duration gets there after about 13 hours. A version 1 box whose values all
    // fit comes out as version 0.
    const bool wide = std::max({header.Creation, header.Modification, duration}) > UINT32_MAX;
    const size_t begun = out.Begin(std::string_view(box.Type, 4));
    out.VersionAndFlags(wide ? 1 : 0, header.Flags);
    for (uint64_t time : {header.Creation, header.Modification}) {
        if (wide)
            out.U64(time);
        else
            out.U32(static_cast<uint32_t>(time));
    }
    out.Bytes(header.Middle, header.MiddleSize);
    if (wide)
        out.U64(duration);
    else
        out.U32(static_cast<uint32_t>(duration));
    out.Bytes(header.Rest, header.RestSize);
    out.End(begun);
}

class MovieBoxBuilder {
public:
    MovieBoxBuilder(const std::vector<Mp4Sample>& samples, AVRational positionBase)
        : samples_(samples), positionBase_(positionBase) {}

    // Works in two passes, because mvhd needs the movie's duration while the media timescale it
    // depends on lies deep inside trak. The first pass finds both timescales and computes the
    // durations; the second, Write, walks the boxes again in their own order and fills them in.
    bool Build(const Mp4Box& moov) {
        std::vector<Mp4Box> children;
        if (!ReadMp4Boxes(moov.Payload, moov.PayloadSize, children)) return false;
        movieScale_ = TimescaleOf(FindMp4Box(children, "mvhd"));
        const Mp4Box* trak = FindMp4Box(children, "trak");
        std::vector<Mp4Box> trakChildren, mdiaChildren;
        if (trak == nullptr || !ReadMp4Boxes(trak->Payload, trak->PayloadSize, trakChildren)) return false;
        const Mp4Box* mdia = FindMp4Box(trakChildren, "mdia");
        if (mdia == nullptr || !ReadMp4Boxes(mdia->Payload, mdia->PayloadSize, mdiaChildren)) return false;
        mediaScale_ = TimescaleOf(FindMp4Box(mdiaChildren, "mdhd"));
        if (movieScale_ == 0 || mediaScale_ == 0 || !Durations()) return false;
        // Rounded up so that the movie is not declared shorter than its media: 512 ticks at 15360
        // a second are 33.3 at a movie scale of 1000, and become 34.
        movieDuration_ = static_cast<uint64_t>(
            av_rescale_rnd(static_cast<int64_t>(mediaDuration_), movieScale_, mediaScale_, AV_ROUND_UP));
        return Write(moov);
    }

    std::vector<uint8_t> Take() { return out_.Take(); }

private:
    // Converts a position counted from the start, not a step, so rounding does not add up. With a
    // base of 1/30 and a scale of 1000, positions 1, 2 and 3 give 33, 67 and 100, hence durations
    // of 33, 34 and 33.
    int64_t Ticks(int64_t position) const {
        return av_rescale_q(position, positionBase_, AVRational{1, static_cast<int>(mediaScale_)});
    }

    // Each sample lasts until the next one starts; the first starts at 0.
    bool Durations() {
        const size_t count = samples_.size();
        // With one tick per position, samples at 2, 3 and 5 end at 3, 5 and 6 and last 3, 2 and 1
        // ticks; the media lasts 6. Without samples the loop is skipped and the duration is 0.
        int64_t start = 0;
        for (size_t i = 0; i < count; ++i) {
            const int64_t end = i + 1 < count ? Ticks(samples_[i + 1].Position) : Ticks(samples_[i].Position + 1);
            // Zero or less means that positions repeat or run backwards, or that the timescale is
            // too coarse to tell two of them apart. Build then fails.
            const int64_t duration = end - start;
            // A time-to-sample entry counts in 32 bits.
            if (duration <= 0 || duration > INT64_C(0xFFFFFFFF)) return false;
            // Equal neighbours share a run, so 300 evenly timed samples of 512 ticks become the
            // single entry (300, 512).
            if (!runs_.empty() && runs_.back().second == duration)
                ++runs_.back().first;
            else
                runs_.emplace_back(1, static_cast<uint32_t>(duration));
            start = end;
        }
        mediaDuration_ = static_cast<uint64_t>(start);
        return true;
    }

    // Recursive. On false the output is left half written, and BuildMovieBox returns an empty
    // vector instead of taking it.
    bool Write(const Mp4Box& box) {
        if (IsReplaced(box)) return true;
        TimedHeader header;
        if (box.Is("mvhd") || box.Is("tkhd") || box.Is("mdhd")) {
            if (!ReadTimedHeader(box, box.Is("tkhd") ? 8 : 4, header)) return false;
            // mdhd counts in the media timescale; mvhd and tkhd both count in the movie's.
            WriteTimedHeader(out_, box, header, box.Is("mdhd") ? mediaDuration_ : movieDuration_);
            return true;
        }
        if (!IsContainer(box)) {
            out_.Box(box);
            return true;
        }
        std::vector<Mp4Box> children;
        if (!ReadMp4Boxes(box.Payload, box.PayloadSize, children)) return false;
        const size_t begun = out_.Begin(std::string_view(box.Type, 4));
        for (const Mp4Box& child : children)
            if (!Write(child)) return false;
        // Comes after the children that were kept, such as the sample entry, and before End, so
        // the new tables lie inside stbl.
        if (box.Is("stbl")) WriteSampleTables();
        out_.End(begun);
        return true;
    }

    void WriteSampleTables() {
        size_t begun = out_.Begin("stts");
        out_.VersionAndFlags(0, 0);
        out_.U32(static_cast<uint32_t>(runs_.size()));
        for (const auto& [count, duration] : runs_) {
            out_.U32(count);
            out_.U32(duration);
        }
        out_.End(begun);

        // Without a sync table every sample is a key frame.
        if (std::any_of(samples_.begin(), samples_.end(), [](const Mp4Sample& s) { return !s.KeyFrame; })) {
            begun = out_.Begin("stss");
            out_.VersionAndFlags(0, 0);
            // The count precedes the entries, so the key frames are counted first. Sample numbers
            // start at 1: key frames at indexes 0 and 12 are written as 1 and 13.
            const auto keys = std::count_if(samples_.begin(), samples_.end(),
                                            [](const Mp4Sample& s) { return s.KeyFrame; });
            out_.U32(static_cast<uint32_t>(keys));
            for (size_t i = 0; i < samples_.size(); ++i)
                if (samples_[i].KeyFrame) out_.U32(static_cast<uint32_t>(i + 1));
            out_.End(begun);
        }

        // A chunk per sample: one run of chunks of one sample each.
        begun = out_.Begin("stsc");
        out_.VersionAndFlags(0, 0);
        // A run holds for all chunks up to the next run's first chunk, so one is enough for any
        // number of samples.
        out_.U32(samples_.empty() ? 0 : 1);
        if (!samples_.empty()) {
            out_.U32(1); // first chunk
            out_.U32(1); // samples per chunk
            out_.U32(1); // sample entry
        }
        out_.End(begun);

        begun = out_.Begin("stsz");
        out_.VersionAndFlags(0, 0);
        out_.U32(0); // sizes vary
        out_.U32(static_cast<uint32_t>(samples_.size()));
        for (const Mp4Sample& s : samples_)
            out_.U32(s.Size);
        out_.End(begun);

        // One offset past 32 bits moves the whole table to co64: 4294967295 still fits stco,
        // 4294967296 does not.
        const bool wide = std::any_of(samples_.begin(), samples_.end(),
                                      [](const Mp4Sample& s) { return s.Offset > INT64_C(0xFFFFFFFF); });
        begun = out_.Begin(wide ? "co64" : "stco");
        out_.VersionAndFlags(0, 0);
        out_.U32(static_cast<uint32_t>(samples_.size()));
        for (const Mp4Sample& s : samples_) {
            if (wide)
                out_.U64(static_cast<uint64_t>(s.Offset));
            else
                out_.U32(static_cast<uint32_t>(s.Offset));
        }
        out_.End(begun);
    }

    // A reference, so the caller's samples must outlive the builder.
    const std::vector<Mp4Sample>& samples_;
    AVRational positionBase_;
    uint32_t movieScale_ = 0;
    uint32_t mediaScale_ = 0;
    uint64_t mediaDuration_ = 0;
    uint64_t movieDuration_ = 0;
    std::vector<std::pair<uint32_t, uint32_t>> runs_; // samples, duration of each
    Mp4BoxWriter out_;
};

} // namespace

std::vector<uint8_t> BuildMovieBox(const std::vector<uint8_t>& track, const std::vector<Mp4Sample>& samples,
                                   AVRational positionBase) {
    std::vector<Mp4Box> top;
    if (positionBase.num <= 0 || positionBase.den <= 0) return {};
    // Trailing boxes are refused too: the track must be exactly one moov, header included, as
    // Mp4TrackTemplate delivers it.
    if (!ReadMp4Boxes(track.data(), track.size(), top) || top.size() != 1 || !top[0].Is("moov")) return {};
    MovieBoxBuilder builder(samples, positionBase);
    if (!builder.Build(top[0])) return {};
    return builder.Take();
}

// For 1000 samples this is the track's size + 36 + 96 + 24000. Nothing is subtracted for the boxes
// that get replaced, and a negative count is taken as 0.
int64_t MovieBoxBound(const std::vector<uint8_t>& track, int64_t samples) {
    return static_cast<int64_t>(track.size()) + LongerTimes + TableBytesOnce +
           TableBytesPerSample * std::max<int64_t>(samples, 0);
}

} // namespace vfw
