// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

namespace vfw {

// `size` bytes at `offset` of an open file, moved whole however many calls that takes: a short
// transfer goes on from where it stopped, an interrupted one is repeated. False on an error and,
// reading, when the file ends first. The file's own position stays where it was.
bool ReadAllAt(int fd, void* data, size_t size, int64_t offset);
bool WriteAllAt(int fd, const void* data, size_t size, int64_t offset);

} // namespace vfw
