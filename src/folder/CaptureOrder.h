// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pictures/CaptureTime.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// A list of pictures in the order they were taken, for the window's list and the command line alike.

// The order of a list given in name order with each picture's capture time: the positions of the
// pictures with a time, earliest first, then those without, in name order. Equal times keep name
// order. A time without an offset of its own counts as `assumedOffsetSeconds` ahead of UTC.
std::vector<int> CaptureTimeOrder(const std::vector<std::optional<CaptureTime>>& times,
                                  int32_t assumedOffsetSeconds);

// This computer's offset from UTC now: a camera that does not say its offset is taken to have been
// set to the time of the place where its pictures are looked at. One offset for all of them, so
// that the pictures of one camera keep the order of its clock across a change to summer time.
int32_t LocalUtcOffsetSeconds();

// How many of `times` are nothing.
int CountWithoutTime(const std::vector<std::optional<CaptureTime>>& times);
// "12 pictures have no capture time; they follow in name order".
QString WithoutTimeText(int count);
