// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/BatchChoices.h"

#include <vector>

// The marks of a list of `count` entries for a movie made from the command line: the entries that
// every-Nth marking keeps (all of them for a step of 1), and of those only the entries of the
// range. The window reaches the same marks with "Mark every Nth frame" followed by unmarking the
// pictures before and after the range. The range lies within the list.
std::vector<bool> BatchMarks(int count, int everyNth, const std::optional<PictureRange>& range);
