// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchPictureList.h"

#include "folder/CaptureOrder.h"
#include "folder/ListCandidates.h"
#include "pictures/ExifTime.h"
#include "pictures/PictureCodec.h"
#include "platform/RuntimeError.h"

namespace {
// The check decode of a list load. The window decodes for its preview; the checks of the data are
// the same at every scale, so the smallest scale does them fastest.
bool Decodes(const QString& path) {
    try {
        LoadPictureForView(path, QSize(1, 1));
        return true;
    } catch (const RuntimeError&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
} // namespace

BatchPictureList ListBatchPictures(const QString& folder, const BatchListing& how) {
    BatchPictureList list;
    QString dirEntry;
    ListCandidates candidates(dirEntry, [&list](const std::function<void()>& step) {
        try {
            step();
            return true;
        } catch (const RuntimeError& e) {
            list.listingProblem =
                QStringLiteral("Error %1: %2").arg(e.Number()).arg(ErrorDescription(e.Number()));
            return false;
        }
    });
    candidates.Start(folder);
    int seen = 0;
    std::vector<std::optional<CaptureTime>> times;
    for (QString path = candidates.Next(); !path.isEmpty(); path = candidates.Next()) {
        list.candidates.push_back(path);
        if (static_cast<int>(list.pictures.size()) >= MaxListPictures) {
            // Only their names, for the checks of the movie's name.
            list.leftOutBeyondLimit = true;
            for (QString beyond = candidates.Next(); !beyond.isEmpty(); beyond = candidates.Next())
                list.candidates.push_back(beyond);
            break;
        }
        if (how.stopRequested && how.stopRequested()) {
            list.stopped = true;
            break;
        }
        if (!how.validate || Decodes(path)) {
            list.pictures.push_back(path);
            if (how.byCaptureTime) times.push_back(ReadCaptureTime(path));
        } else {
            ++list.leftOutUndecodable;
        }
        if (how.candidateDone) how.candidateDone(++seen);
    }
    if (how.byCaptureTime && !list.stopped) {
        std::vector<QString> ordered;
        for (const int i : CaptureTimeOrder(times, LocalUtcOffsetSeconds()))
            ordered.push_back(list.pictures[static_cast<size_t>(i)]);
        list.pictures = std::move(ordered);
        list.withoutCaptureTime = CountWithoutTime(times);
    }
    return list;
}
