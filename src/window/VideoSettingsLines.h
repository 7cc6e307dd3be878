// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/CompressionChoice.h"

#include <QString>

// The compression choice of the last movie as extra settings lines after the three classic ones,
// each "Video.<name>=<value>". No such line can pass for a folder in practice, none is the
// error-checking word and none begins with "fps", so a reader of the three classic lines passes
// them by, and a file without them reads as the defaults.

// The choice of a user who never chose, as the compression dialog starts: uncompressed frames at
// the pictures' size, no smoothing, and the interval and data rate it suggests, both off.
CompressionChoice DefaultVideoChoice();

// Applies a line "Video.<name>=<value>" to `choice` and says whether the line was one of them.
// The name is read in any letter case; a value that is not one the setting can hold leaves that
// setting as it was, so a file with garbage in one line keeps the defaults there alone.
bool ReadVideoSettingsLine(const QString& line, CompressionChoice& choice);

// The lines for what `choice` holds other than the defaults, each ended by CR LF: none at all for
// a movie made with the dialog as it started, so that the classic three-line file stays so.
QString VideoSettingsLinesOf(const CompressionChoice& choice);
