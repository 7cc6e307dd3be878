// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// What the common file dialog layer asks of a real file dialog: one request, one answer.
struct FileDialogRequest {
    enum class Kind { Open, OpenPreview, Save };
    Kind kind = Kind::Open;
    QString title;
    QString initialFolder;
    QString fileName;              // proposed name (may include a folder)
    QString defaultExt;            // without the dot; empty for none
    QStringList filterDescriptions;
    QStringList filterPatterns;    // parallel to filterDescriptions, e.g. "*.avi" or "*.jpg;*.jpeg"
    int filterIndex = 0;           // 1-based; 0 means the first
    uint32_t flags = 0;            // the OFN_* bits of the dialog record
};

struct FileDialogAnswer {
    QString path;                  // the chosen full path
    QStringList otherPaths;        // the further files of a multiple selection, in the same folder
    int filterIndex = 1;           // 1-based index of the filter in use when the user confirmed
    bool readOnly = false;         // the read-only box was ticked
};

class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    // Modal. True when the user confirmed a file.
    virtual bool Run(const FileDialogRequest& request, FileDialogAnswer& answer) = 0;
};
