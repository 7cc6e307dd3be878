// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>

// The filter list of the file dialogs. Users write it as "AVI Files|*.avi"; "|" and ":" both
// separate a description from its pattern and one entry from the next. The converted form has
// NUL in their place and two NULs appended: description NUL pattern NUL ... NUL NUL.

// Raises error 6 (overflow) for more than 32,767 characters.
QString ConvertFilter(const QString& filter);

// Entry `index` (from 1) of a converted list as description NUL pattern. Empty for an index
// below 1 or beyond the entries; an empty description ends the entries, as for the dialogs.
QString FilterByIndex(const QString& converted, int32_t index);
