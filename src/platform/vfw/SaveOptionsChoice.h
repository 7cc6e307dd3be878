#pragma once

#include "platform/vfw/AviRecords.h"
#include "platform/vfw/CompressionDialog.h"

#include <vector>

namespace vfw {

// The choice confirmed last in this process; it preselects the dialog for a zero-filled record.
// Starts as uncompressed frames.
CompressionChoice& LastConfirmedChoice();

// What the dialog starts from: the record's own values, or the last confirmed choice when the
// record is zero-filled. A compressor not offered falls back to the first offer.
CompressionChoice ChoiceFromRecord(const AVI_SAVE_OPTIONS& record,
                                   const std::vector<CompressorOffer>& offers);

// The record for a confirmed choice; interval and data rate only where asked for and offered.
AVI_SAVE_OPTIONS RecordFromChoice(const CompressionChoice& choice, const CompressorOffer& offer,
                                  uint32_t dialogFlags);

} // namespace vfw
