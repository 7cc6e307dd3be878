#include "folder/ListCandidates.h"

#include "folder/PictureNames.h"
#include "platform/DirListing.h"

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
        const QString path = folder_ + '/' + dirEntry_;
        if (dirEntry_ != QStringLiteral(".") && dirEntry_ != QStringLiteral("..") &&
            IsLoadPicture(dirEntry_, path))
            return path;
        Advance();
    }
    return {};
}

void ListCandidates::Advance() {
    if (!runStep_([this] { dirEntry_ = Dir(); })) dirEntry_.clear();
}
