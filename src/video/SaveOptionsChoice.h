// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/AviRecords.h"
#include "video/CompressionDialog.h"

#include <vector>

namespace vfw {

// The choice confirmed last in this process (or set by the program); it preselects the dialog
// for a zero-filled record. Starts as uncompressed frames.
CompressionChoice& LastConfirmedChoice();

// The offer of the compressor with that FourCC; null when it is not offered.
const CompressorOffer* FindOffer(const std::vector<CompressorOffer>& offers, uint32_t handler);

// What the dialog starts from: the record's own values, or the last confirmed choice when the
// record is zero-filled. A compressor not offered falls back to the first offer.
CompressionChoice ChoiceFromRecord(const AVI_SAVE_OPTIONS& record,
                                   const std::vector<CompressorOffer>& offers);

// The choice the record's fields and extras stand for, over `choice` (which keeps its quality
// where the record's is out of range); false when the record names extras the library does not
// hold (the choice then has the pictures' size and no smoothing).
bool ChoiceOfRecord(const AVI_SAVE_OPTIONS& record, CompressionChoice& choice);

// Within range: quality 0..10000, counts not negative, a known frame size, 0 as Full Frames.
CompressionChoice SanitizedChoice(const CompressionChoice& choice);

// The record for a confirmed choice; interval and data rate only where asked for and offered;
// a frame size other than the pictures' and flicker smoothing attached (see AttachChoiceExtras).
AVI_SAVE_OPTIONS RecordFromChoice(const CompressionChoice& choice, const CompressorOffer& offer,
                                  uint32_t dialogFlags);

// What a record carries beyond its eleven fields. The library keeps it and names it in the
// record's lpParms (cbParms its size); a record with the defaults carries nothing, so it is byte
// for byte the record of a movie without them.
struct ChoiceExtras {
    FrameSizeFit frameSize = FrameSizeFit::SameAsPictures;
    bool smoothFlicker = false;
};
void AttachChoiceExtras(AVI_SAVE_OPTIONS& record, const ChoiceExtras& extras);
// The defaults for a record without extras; false for one naming extras the library does not
// hold (freed already, or made up).
bool ChoiceExtrasOf(const AVI_SAVE_OPTIONS& record, ChoiceExtras& extras);
// Lets go of what the record names and clears lpParms and cbParms.
void DetachChoiceExtras(AVI_SAVE_OPTIONS& record);

} // namespace vfw
