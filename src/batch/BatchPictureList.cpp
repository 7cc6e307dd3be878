// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchPictureList.h"

#include "folder/CaptureOrder.h"
#include "folder/ListCandidates.h"
#include "pictures/ExifTime.h"
#include "pictures/PictureCodec.h"
#include "platform/RuntimeError.h"

// Builds the picture list of a movie in two passes: the folder is first read into candidate paths,
// then the candidates are checked one by one and optionally sorted by capture time. A listing
// error doesn't discard paths found before it; its text travels with them from the first result
// into the second.
BatchCandidates ListBatchCandidates(const QString& folder) {
    BatchCandidates found;
    QString dirEntry;
    ListCandidates candidates(dirEntry, [&found](const std::function<void()>& step) {
        try {
            step();
            return true;
        } catch (const RuntimeError& e) {
            found.listingProblem =
                QStringLiteral("Error %1: %2").arg(e.Number()).arg(ErrorDescription(e.Number()));
            return false;
        }
    });
    candidates.Start(folder);
    // An empty path ends the listing, whether the names ran out or a step failed.
    for (QString path = candidates.Next(); !path.isEmpty(); path = candidates.Next())
        found.paths.push_back(path);
    return found;
}

BatchPictureList CheckBatchCandidates(const BatchCandidates& candidates, const BatchListing& how) {
    BatchPictureList list;
    list.candidates = candidates.paths;
    list.listingProblem = candidates.listingProblem;
    int seen = 0;
    std::vector<std::optional<CaptureTime>> times;
    for (const QString& path : candidates.paths) {
        // Tested before a candidate is looked at, so the flag needs one candidate too many:
        // exactly MaxListPictures good ones leave it false.
        if (static_cast<int>(list.pictures.size()) >= MaxListPictures) {
            list.leftOutBeyondLimit = true;
            break;
        }
        if (how.stopRequested && how.stopRequested()) {
            list.stopped = true;
            break;
        }
        if (const QString fault = how.validate ? PictureFault(path) : QString(); fault.isEmpty()) {
            list.pictures.push_back(path);
            // Pushed together with the picture, so times[i] belongs to pictures[i]; the sort below
            // relies on that.
            if (how.byCaptureTime) times.push_back(ReadCaptureTime(path));
        } else {
            list.leftOut.Add(path, fault);
        }
        if (how.candidateDone) how.candidateDone(++seen);
    }
    // A stopped list keeps its name order and a withoutCaptureTime of 0.
    if (how.byCaptureTime && !list.stopped) {
        std::vector<QString> ordered;
        // The order holds indices into pictures: 2, 0, 1 turns a, b, c into c, a, b.
        for (const int i : CaptureTimeOrder(times, LocalUtcOffsetSeconds()))
            ordered.push_back(list.pictures[static_cast<size_t>(i)]);
        list.pictures = std::move(ordered);
        list.withoutCaptureTime = CountWithoutTime(times);
    }
    return list;
}

BatchPictureList ListBatchPictures(const QString& folder, const BatchListing& how) {
    return CheckBatchCandidates(ListBatchCandidates(folder), how);
}
