// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <atomic>
#include <optional>
#include <string>

// A folder of this run's own for its temporary files, below a shared temporary folder: made
// with a name nobody can foresee (mkdtemp), for the user alone, and held (RunLock.h) while the
// process runs, so that two runs never share one and a later run tells a leftover from a folder
// in use. Making one first removes what runs of the user that have ended left there. The folder
// goes, with the files in it, when the object does.
class RunTempFolder {
public:
    explicit RunTempFolder(const QString& shared);
    ~RunTempFolder();
    RunTempFolder(const RunTempFolder&) = delete;
    RunTempFolder& operator=(const RunTempFolder&) = delete;

    // Empty when no folder could be made; Problem() then says why.
    QString Path() const;
    QString Problem() const;
    // Removes the folder and the files in it now. From any thread, also while the process is
    // ending: it touches nothing but the file system.
    void Remove();

private:
    std::string path_;
    QString problem_;
    std::atomic<int> fd_{-1};
};

// The shared temporary folder a run's own folder is made in: TEMP when it is set and not empty,
// else TMPDIR, else /tmp.
QString SharedTempFolder(const std::optional<QString>& temp);
