// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

// A new file written under a name of its own in its target's folder and put in the target's
// place only once it is done, so that whatever had the target's name stays whole until then (and
// for good when the file is never put there). The name is hidden and begins with
// `.flickbrook-unfinished-`; the file is held (RunLock.h) while its process runs, and a later
// file made in the folder removes the leftovers of processes that have ended.
class PendingFile {
public:
    // The target is followed through links first: the file takes the name that a link leads
    // to, even a link that leads nowhere yet, and the link stays. 0, or an errno value:
    // ENODEV when the target is something other than a regular file (a folder, a fifo, a device),
    // whatever creating the file in the folder fails with.
    static int Create(const std::string& target, std::unique_ptr<PendingFile>& file);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    int Descriptor() const { return fd_; }
    // The name the file takes, links followed.
    const std::string& Target() const { return target_; }
    const std::string& TemporaryName() const { return temporary_; }

    // Puts the file in the target's place and closes it. Without `replace` only while the name
    // is free. 0; EEXIST when the name was taken (the file is then removed); another errno value
    // when it could not be put there (removed too). A file that replaces another gets its
    // permissions and reaches the disk first, so that a crash cannot leave neither.
    int Place(bool replace);
    // Closes and removes the file; the target stays as it was.
    void Discard();

private:
    PendingFile() = default;

    int fd_ = -1;
    std::string target_;
    std::string temporary_;
};

// The name `path` leads to: links at the last step followed until a name that is no link (or
// does not exist). Relative link texts count from the link's own folder.
std::string FollowLinks(const std::string& path);
