// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "folder/LeftOutPictures.h"

#include <QString>
#include <functional>
#include <vector>

// The pictures of a folder listed for a movie made without the window, by the candidates of the
// window's list load (natural order, the same name rules and limit).

// Every candidate name of the folder, as full paths in list order: what can be known before any
// picture is read.
struct BatchCandidates {
    std::vector<QString> paths;
    QString listingProblem; // the listing could not be started or continued: why
};

struct BatchPictureList {
    std::vector<QString> pictures; // full paths, in list order
    // Every candidate of the folder, listed or left out (also beyond the limit): none of them may
    // become the movie.
    std::vector<QString> candidates;
    LeftOutPictures leftOut; // candidates whose check decode failed, each with why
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

BatchCandidates ListBatchCandidates(const QString& folder);
// The candidates that make the list: the first MaxListPictures of them that pass the check.
BatchPictureList CheckBatchCandidates(const BatchCandidates& candidates, const BatchListing& how);
// Both steps.
BatchPictureList ListBatchPictures(const QString& folder, const BatchListing& how);
