// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// Files and folders that belong to a running process. An exclusive lock on an open descriptor
// lasts exactly as long as its process (the kernel lets go of it however the process ends), so a
// leftover whose lock can be had belongs to nobody. A process id in the name would not tell:
// ids are reused.

// Holds `fd`'s lock for as long as the process keeps it open, waiting for a cleaner that holds
// it for a moment. False when the file was removed meanwhile, by a cleaner that took it for a
// leftover before it was locked: the caller makes another. Where the file system has no locks
// the file is kept without one (no cleaner can take it either).
bool HoldWhileRunning(int fd);

// Removes what is left of processes that have ended: the entries of `folder` whose names begin
// with `prefix`, are the user's own, and are held by no running process. A folder goes with the
// files in it. Anything that cannot be told apart safely stays.
void RemoveLeftovers(const std::string& folder, std::string_view prefix);

// Removes the files in the folder open as `folderFd`, then the folder itself, `name` in
// `parentFd` (AT_FDCWD for a path). A folder inside is left, and keeps the folder where it is.
void RemoveFolderOfFiles(int parentFd, const std::string& name, int folderFd);
