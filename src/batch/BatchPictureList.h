// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <vector>

// The pictures of a folder listed for a movie made without the window, by the candidates of the
// window's list load (natural order, the same name rules and limit).
struct BatchPictureList {
    std::vector<QString> pictures; // full paths, in list order
    // Every candidate of the folder, listed or left out (also beyond the limit): none of them may
    // become the movie.
    std::vector<QString> candidates;
    int leftOutUndecodable = 0;    // candidates whose check decode failed
    bool leftOutBeyondLimit = false;
    int withoutCaptureTime = 0; // ordered by capture time: the pictures without one, last in name order
    bool stopped = false;   // `stopRequested` answered true: the list is not complete
    QString listingProblem; // the listing could not be started or continued: why
};

struct BatchListing {
    bool validate = true; // decode each candidate and leave out those that fail, as the window does
    bool byCaptureTime = false; // the list put in the order the pictures were taken, as the window does
    // Asked before each candidate; true stops the listing.
    std::function<bool()> stopRequested;
    // After each candidate, with the number looked at so far.
    std::function<void(int)> candidateDone;
};

BatchPictureList ListBatchPictures(const QString& folder, const BatchListing& how);
