/*
 * Translates between the AVI_SAVE_OPTIONS record and the CompressionChoice a dialog works with. On
 * the way in, a record that is all zeros takes the last confirmed choice, and others override it
 * field by field. On the way out, only settings that both the compressor and the dialog's flags
 * offer reach the record. The last confirmed choice is one object shared by the whole process.
 */
#include "platform/vfw/SaveOptionsChoice.h"

#include <algorithm>

namespace vfw {

namespace {

bool IsZeroFilled(const AVI_SAVE_OPTIONS& record) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    return std::all_of(bytes, bytes + sizeof record, [](unsigned char b) { return b == 0; });
}

bool IsOffered(uint32_t handler, const std::vector<CompressorOffer>& offers) {
    return std::any_of(offers.begin(), offers.end(),
                       [&](const CompressorOffer& o) { return o.fccHandler == handler; });
}

constexpr int32_t MaxQuality = 10000;

} // namespace

// Made on first use with the full-frames handler, and returned by reference, so an assignment by a
// caller changes what later zeroed records start from.
CompressionChoice& LastConfirmedChoice() {
    static CompressionChoice last = [] {
        CompressionChoice choice;
        choice.fccHandler = FullFramesHandler;
        return choice;
    }();
    return last;
}

CompressionChoice ChoiceFromRecord(const AVI_SAVE_OPTIONS& record,
                                   const std::vector<CompressorOffer>& offers) {
    // A copy, so the overrides below leave the shared choice alone.
    CompressionChoice choice = LastConfirmedChoice();
    if (!IsZeroFilled(record)) {
        // In a record with other fields set, a zero handler means full frames, not the last
        // choice.
        choice.fccHandler = record.fccHandler == 0 ? FullFramesHandler : record.fccHandler;
        // A quality above 10000 is ignored and the last confirmed one stays.
        if (record.dwQuality <= static_cast<uint32_t>(MaxQuality))
            choice.quality = static_cast<int32_t>(record.dwQuality);
        choice.useKeyFrameEvery = (record.dwFlags & AVICOMPRESSF_KEYFRAMES) != 0;
        // Capped first, as a larger unsigned value would turn negative in the cast.
        choice.keyFrameEvery = static_cast<int32_t>(std::min<uint32_t>(record.dwKeyFrameEvery, INT32_MAX));
        choice.useDataRate = (record.dwFlags & AVICOMPRESSF_DATARATE) != 0;
        choice.bytesPerSecond = static_cast<int32_t>(std::min<uint32_t>(record.dwBytesPerSecond, INT32_MAX));
    }
    // A handler not on offer gives way to the first offer; with no offers it stays.
    if (!IsOffered(choice.fccHandler, offers) && !offers.empty())
        choice.fccHandler = offers.front().fccHandler;
    return choice;
}

AVI_SAVE_OPTIONS RecordFromChoice(const CompressionChoice& choice, const CompressorOffer& offer,
                                  uint32_t dialogFlags) {
    AVI_SAVE_OPTIONS record{};
    record.fccType = StreamTypeVideo;
    // The handler comes from the offer, not from `choice`.
    record.fccHandler = offer.fccHandler;
    record.dwQuality = static_cast<uint32_t>(std::clamp(choice.quality, 0, MaxQuality));
    record.dwFlags = AVICOMPRESSF_VALID;
    // When a condition fails, both the flag and the number stay 0 from the initialisation above.
    if (offer.hasKeyFrames && (dialogFlags & ICMF_CHOOSE_KEYFRAME) != 0 && choice.useKeyFrameEvery) {
        record.dwFlags |= AVICOMPRESSF_KEYFRAMES;
        record.dwKeyFrameEvery = static_cast<uint32_t>(std::max(choice.keyFrameEvery, 0));
    }
    // A rate of 0 or less sets no flag, even when the choice asks for one.
    if (offer.hasDataRate && (dialogFlags & ICMF_CHOOSE_DATARATE) != 0 && choice.useDataRate &&
        choice.bytesPerSecond > 0) {
        record.dwFlags |= AVICOMPRESSF_DATARATE;
        record.dwBytesPerSecond = static_cast<uint32_t>(choice.bytesPerSecond);
    }
    return record;
}

} // namespace vfw
