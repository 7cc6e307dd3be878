// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder/ListCandidates.h"

#include "folder/PictureNames.h"
#include "platform/DirListing.h"

// Walks the shared directory listing and hands out the full paths of the pictures a load may take.
// Start puts the first name in dirEntry_, and Next skips names that CandidatePath turns down.
QString CandidatePath(const QString& folder, const QString& name) {
    const QString path = folder + '/' + name;
    if (name == QStringLiteral(".") || name == QStringLiteral("..") || !IsLoadPicture(name, path)) return {};
    return path;
}

ListCandidates::ListCandidates(QString& dirEntry, StepRunner runStep)
    : dirEntry_(dirEntry), runStep_(std::move(runStep)) {}

void ListCandidates::Start(const QString& folder) {
    folder_ = folder;
    advance_ = false;
    if (!runStep_([this] { dirEntry_ = Dir(folder_ + '/', DirAttr::Normal); })) dirEntry_.clear();
}

QString ListCandidates::Next() {
    if (advance_) Advance();
    advance_ = true;
    while (!dirEntry_.isEmpty()) {
        if (QString path = CandidatePath(folder_, dirEntry_); !path.isEmpty()) return path;
        Advance();
    }
    return {};
}

void ListCandidates::Advance() {
    // A failed call can leave the old name in place, and without the clearing the loop in Next
    // could go round on it without end.
    if (!runStep_([this] { dirEntry_ = Dir(); })) dirEntry_.clear();
}
