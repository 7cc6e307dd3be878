// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

// A real file system that fills up: a tmpfs of `bytes` mounted at `mountPoint` (an empty
// folder) in a child process of its own mount namespace, where `body` runs. The mount is seen by
// the child only; `body` leaves what the test should look at outside the mount point. Needs the
// right to mount (root, or unprivileged user namespaces).
enum class SmallDiskRun { Ran, Unavailable, Failed };

SmallDiskRun RunOnSmallDisk(const std::string& mountPoint, long bytes, const std::function<void()>& body);
