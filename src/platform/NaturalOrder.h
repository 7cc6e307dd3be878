// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Orders names the way people number files: letters compared without regard to case, runs of digits
// by their value ("IMG_2" before "IMG_10"). Names that differ only in case or leading zeros still get
// a fixed order, so a sort by this is the same on every run. Returns <0, 0 or >0.
int NaturalCompare(const QString& a, const QString& b);
