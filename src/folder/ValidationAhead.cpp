// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder/ValidationAhead.h"

#include "folder/ListCandidates.h"
#include "platform/DirListing.h"
#include "pictures/PreviewPictures.h"

#include <vector>

// Announces the candidates to the preview decoder before the load reaches them, and stops that in
// the destructor. The listing has already returned firstName, so it goes back in front of the
// remaining names. Without validation previews_ is null and nothing is read ahead.
ValidationAhead::ValidationAhead(bool validating, PreviewPictures& previews, const QString& folder,
                                 const QString& firstName, QSize view)
    : previews_(validating ? &previews : nullptr) {
    if (!previews_ || firstName.isEmpty()) return;
    std::vector<QString> names = DirRemaining();
    names.insert(names.begin(), firstName);
    std::vector<QString> candidates;
    for (const QString& name : names) {
        if (candidates.size() >= static_cast<size_t>(MaxListPictures)) break;
        if (QString path = CandidatePath(folder, name); !path.isEmpty())
            candidates.push_back(std::move(path));
    }
    previews_->Expect(candidates, view);
}

ValidationAhead::~ValidationAhead() {
    if (previews_) previews_->StopExpecting();
}
