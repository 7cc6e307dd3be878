// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileDialogService.h"

#include <QPointer>
#include <QWidget>

// The real file dialogs, on QFileDialog's own widgets (not the desktop's native dialog), so they
// look and behave the same everywhere and the preview can sit beside the list.
//
// Each filter shows as "Description (patterns)". Qt's dialog has no read-only box: the answer's readOnly is the OFN_READONLY bit of the request,
// as the box would have come back untouched.
class QtFileDialogs : public IFileDialogs {
public:
    explicit QtFileDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    bool Run(const FileDialogRequest& request, FileDialogAnswer& answer) override;

private:
    QPointer<QWidget> parent_;
};

// "AVI Files (*.avi)" from a description and a ';'-separated pattern list.
QString QtNameFilter(const QString& description, const QString& patterns);
// "mp4" for the pattern "*.mp4"; empty for a pattern that is not one ending ("*.jpg;*.jpeg", "*").
QString SingleEnding(const QString& pattern);
