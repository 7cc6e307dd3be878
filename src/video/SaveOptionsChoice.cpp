// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/SaveOptionsChoice.h"

#include "video/FrameSizeFit.h"

#include <algorithm>
#include <map>

namespace vfw {

namespace {

// Translates between the caller's AVI_SAVE_OPTIONS record and the CompressionChoice the dialog
// edits. ChoiceFromRecord lays a record's values over the last confirmed choice, and
// RecordFromChoice writes a confirmed choice back. Frame size and flicker smoothing have no field
// of their own in the record, so they wait in a process-wide table under an id that travels in
// lpParms. An entry lives until DetachChoiceExtras erases it or newer entries push it out.
bool IsZeroFilled(const AVI_SAVE_OPTIONS& record) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    return std::all_of(bytes, bytes + sizeof record, [](unsigned char b) { return b == 0; });
}

constexpr int32_t MaxQuality = 10000;

// The size the records give for their extras: a frame size and a flag, 32 bits each.
constexpr uint32_t ExtrasSize = 8;
// Records the caller never frees (the movie command frees only cancelled ones) must not pile up:
// beyond this many the oldest extras go; a record that old is long used.
constexpr size_t MaxExtrasHeld = 256;

// Rising ids make the map's order the order of age, which is what lets begin() stand for the
// oldest entry.
struct ExtrasTable {
    std::map<uint32_t, ChoiceExtras> held;
    uint32_t lastId = 0x0E570000;
};

ExtrasTable& Extras() {
    static ExtrasTable table;
    return table;
}

} // namespace

// The result points into `offers`, so it is good only while that vector lives unchanged.
const CompressorOffer* FindOffer(const std::vector<CompressorOffer>& offers, uint32_t handler) {
    auto offer = std::find_if(offers.begin(), offers.end(),
                              [&](const CompressorOffer& o) { return o.fccHandler == handler; });
    return offer == offers.end() ? nullptr : &*offer;
}

CompressionChoice& LastConfirmedChoice() {
    static CompressionChoice last = [] {
        CompressionChoice choice;
        choice.fccHandler = FullFramesHandler;
        return choice;
    }();
    return last;
}

bool ChoiceOfRecord(const AVI_SAVE_OPTIONS& record, CompressionChoice& choice) {
    choice.fccHandler = record.fccHandler == 0 ? FullFramesHandler : record.fccHandler;
    // Compared unsigned, so a quality of -1 arrives as 4294967295, is out of range and leaves the
    // earlier quality standing.
    if (record.dwQuality <= static_cast<uint32_t>(MaxQuality))
        choice.quality = static_cast<int32_t>(record.dwQuality);
    choice.useKeyFrameEvery = (record.dwFlags & AVICOMPRESSF_KEYFRAMES) != 0;
    // Capped before the cast: 0xFFFFFFFF becomes 2147483647 instead of turning negative.
    choice.keyFrameEvery = static_cast<int32_t>(std::min<uint32_t>(record.dwKeyFrameEvery, INT32_MAX));
    choice.useDataRate = (record.dwFlags & AVICOMPRESSF_DATARATE) != 0;
    choice.bytesPerSecond = static_cast<int32_t>(std::min<uint32_t>(record.dwBytesPerSecond, INT32_MAX));
    ChoiceExtras extras;
    // On failure `extras` holds the defaults, so the two assignments below never let an earlier
    // choice's frame size or smoothing show through.
    const bool known = ChoiceExtrasOf(record, extras);
    choice.frameSize = extras.frameSize;
    choice.smoothFlicker = extras.smoothFlicker;
    return known;
}

CompressionChoice ChoiceFromRecord(const AVI_SAVE_OPTIONS& record,
                                   const std::vector<CompressorOffer>& offers) {
    // Serves twice: as the whole answer for a zero-filled record, and as the source of the quality
    // when the record's own is out of range.
    CompressionChoice choice = LastConfirmedChoice();
    if (!IsZeroFilled(record)) ChoiceOfRecord(record, choice);
    // With no offers at all the handler stays as it is, since front() needs a non-empty vector.
    if (FindOffer(offers, choice.fccHandler) == nullptr && !offers.empty())
        choice.fccHandler = offers.front().fccHandler;
    return choice;
}

CompressionChoice SanitizedChoice(const CompressionChoice& choice) {
    CompressionChoice clean = choice;
    if (clean.fccHandler == 0) clean.fccHandler = FullFramesHandler;
    // For example 12000 becomes 10000 and -5 becomes 0.
    clean.quality = std::clamp(clean.quality, 0, MaxQuality);
    clean.keyFrameEvery = std::max(clean.keyFrameEvery, 0);
    clean.bytesPerSecond = std::max(clean.bytesPerSecond, 0);
    if (FitBox(clean.frameSize) == FrameSize{}) clean.frameSize = FrameSizeFit::SameAsPictures;
    return clean;
}

AVI_SAVE_OPTIONS RecordFromChoice(const CompressionChoice& choice, const CompressorOffer& offer,
                                  uint32_t dialogFlags) {
    AVI_SAVE_OPTIONS record{};
    record.fccType = StreamTypeVideo;
    record.fccHandler = offer.fccHandler;
    record.dwQuality = static_cast<uint32_t>(std::clamp(choice.quality, 0, MaxQuality));
    record.dwFlags = AVICOMPRESSF_VALID;
    // The flag and the count go in together or not at all: an interval of 15 for a compressor
    // without key frames leaves both clear. An interval of 0 is still written, whereas a data rate
    // of 0 counts as not asked for.
    if (offer.hasKeyFrames && (dialogFlags & ICMF_CHOOSE_KEYFRAME) != 0 && choice.useKeyFrameEvery) {
        record.dwFlags |= AVICOMPRESSF_KEYFRAMES;
        record.dwKeyFrameEvery = static_cast<uint32_t>(std::max(choice.keyFrameEvery, 0));
    }
    if (offer.hasDataRate && (dialogFlags & ICMF_CHOOSE_DATARATE) != 0 && choice.useDataRate &&
        choice.bytesPerSecond > 0) {
        record.dwFlags |= AVICOMPRESSF_DATARATE;
        record.dwBytesPerSecond = static_cast<uint32_t>(choice.bytesPerSecond);
    }
    // Each call with extras other than the defaults takes a new table entry, so the finished
    // record should end in DetachChoiceExtras.
    AttachChoiceExtras(record, ChoiceExtras{choice.frameSize, choice.smoothFlicker});
    return record;
}

void AttachChoiceExtras(AVI_SAVE_OPTIONS& record, const ChoiceExtras& extras) {
    record.lpParms = record.cbParms = 0;
    if (extras.frameSize == FrameSizeFit::SameAsPictures && !extras.smoothFlicker) return;
    ExtrasTable& table = Extras();
    // Evicting before the insert keeps the table at 256 entries or fewer; the evicted record then
    // gets false from ChoiceExtrasOf.
    if (table.held.size() >= MaxExtrasHeld) table.held.erase(table.held.begin());
    // Ids are never reused, so a freed record cannot come to name another record's extras.
    table.lastId = table.lastId == UINT32_MAX ? 1 : table.lastId + 1;
    table.held[table.lastId] = extras;
    record.lpParms = table.lastId;
    record.cbParms = ExtrasSize;
}

bool ChoiceExtrasOf(const AVI_SAVE_OPTIONS& record, ChoiceExtras& extras) {
    extras = ChoiceExtras{};
    if (record.lpParms == 0 && record.cbParms == 0) return true;
    const ExtrasTable& table = Extras();
    auto it = table.held.find(record.lpParms);
    // Both the id and the size must match, so a record whose lpParms hits a held id by chance is
    // still refused unless cbParms is 8.
    if (it == table.held.end() || record.cbParms != ExtrasSize) return false;
    extras = it->second;
    return true;
}

void DetachChoiceExtras(AVI_SAVE_OPTIONS& record) {
    // Erasing an absent key does nothing, so detaching a record twice or one without extras is
    // harmless.
    Extras().held.erase(record.lpParms);
    record.lpParms = record.cbParms = 0;
}

} // namespace vfw
