// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder/LoadReadAhead.h"

#include "folder/ListCandidates.h"
#include "pictures/ExifTime.h"
#include "pictures/PreviewPictures.h"
#include "platform/DirListing.h"

#include <vector>

// Works out the load's candidates in advance and hands them over for capture times, preview
// decodes or both. The names pass the same CandidatePath test and the same limit as in the load,
// so the order matches. With neither job asked for, previews_ stays null and there is nothing to
// stop at the end.
LoadReadAhead::LoadReadAhead(bool validating, bool readingTimes, PreviewPictures& previews,
                             const QString& folder, const QString& firstName, QSize view)
    : previews_(validating || readingTimes ? &previews : nullptr) {
    if (!previews_ || firstName.isEmpty()) return;
    std::vector<QString> names = DirRemaining();
    names.insert(names.begin(), firstName);
    std::vector<QString> candidates;
    for (const QString& name : names) {
        // The limit counts accepted paths, not names, so other files in the folder do not use it
        // up.
        if (candidates.size() >= static_cast<size_t>(MaxListPictures)) break;
        if (QString path = CandidatePath(folder, name); !path.isEmpty())
            candidates.push_back(std::move(path));
    }
    if (readingTimes) previews_->ReadAhead().ExpectTimes(candidates);
    if (validating) previews_->Expect(candidates, view);
}

LoadReadAhead::~LoadReadAhead() {
    if (previews_) previews_->StopExpecting();
}

std::optional<CaptureTime> LoadReadAhead::TimeOf(const QString& path) {
    if (!previews_) return ReadCaptureTime(path);
    return previews_->ReadAhead().TakeTime(path);
}
