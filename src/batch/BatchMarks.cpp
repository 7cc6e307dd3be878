// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchMarks.h"

#include "marking/EveryNthStep.h"

// Builds one mark for each list entry by joining two tests: the step gets the index from 0, the
// range compares picture number i + 1.
std::vector<bool> BatchMarks(int count, int everyNth, const std::optional<PictureRange>& range) {
    std::vector<bool> marks(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const bool inRange = !range || (i + 1 >= range->first && i + 1 <= range->last);
        marks[static_cast<size_t>(i)] = MarkedByEveryNth(i, everyNth) && inRange;
    }
    return marks;
}
