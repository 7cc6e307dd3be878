// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>

// What a failing result of the video file library means, for a message: "writing the file failed".
QString VideoErrorText(int32_t result);
