// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchMovieHost.h"

#include "batch/StopSignals.h"

#include <algorithm>

// Serves the movie writer the picture list with its marks and counts frames as positions pass. A
// position counts as done only when the next one is entered or completion begins, so lastPosition_
// holds the one still pending, or -1 for none. The list, the marks and the report are held by
// reference and must outlive the host.
BatchMovieHost::BatchMovieHost(const std::vector<QString>& pictures, const std::vector<bool>& marks,
                               ProgressReport& report)
    : pictures_(pictures), marks_(marks), report_(report),
      frameTotal_(static_cast<int>(std::count(marks.begin(), marks.end(), true))) {}

int BatchMovieHost::EntryCount() const {
    return static_cast<int>(pictures_.size());
}

QString BatchMovieHost::EntryPath(int entry) const {
    return pictures_[static_cast<size_t>(entry)];
}

bool BatchMovieHost::IsMarked(int entry) const {
    return marks_[static_cast<size_t>(entry)];
}

void BatchMovieHost::BeforeFrames(int) {
    report_.Begin(QStringLiteral("frames"), frameTotal_, ProgressReport::Clock::now());
}

void BatchMovieHost::EnterPosition(int position) {
    // The position before this one is finished.
    if (lastPosition_ >= 0 && IsMarked(lastPosition_)) ++framesDone_;
    lastPosition_ = position;
    report_.Update(framesDone_, ProgressReport::Clock::now());
}

// With two marked positions done and the third now written, the file holds 3 frame positions, even
// if one of the earlier two was left empty; framesWritten_ is then 2 and EmptyFramesInFile gives
// 1.
void BatchMovieHost::FrameWritten(int, bool surfaceIsCurrent) {
    ++framesWritten_;
    if (!surfaceIsCurrent) ++framesRepeated_;
    // The marked positions before this one in the loop's order are the frame positions before it.
    framesInFile_ = framesDone_ + 1;
}

void BatchMovieHost::PictureNotDecoded(int position, const QString& reason) {
    notDecoded_.Add(EntryPath(position), reason);
}

void BatchMovieHost::PictureOfAnotherSize(int position, QSize picture, QSize first) {
    ofAnotherSize_.Add(EntryPath(position),
                       OtherSizeReason(picture.width(), picture.height(), first.width(), first.height()));
}

int BatchMovieHost::FramesFinished() const {
    // A movie stops only after the position it is at.
    return framesDone_ + (lastPosition_ >= 0 && IsMarked(lastPosition_) ? 1 : 0);
}

MovieStop BatchMovieHost::StopRequested() const {
    return StopSignals::Received() != 0 ? MovieStop::AfterPosition : MovieStop::None;
}

void BatchMovieHost::BeforeCompletion() {
    if (lastPosition_ >= 0 && IsMarked(lastPosition_)) ++framesDone_;
    // Clearing the pending position keeps FramesFinished from counting it a second time.
    lastPosition_ = -1;
    report_.End(framesDone_, ProgressReport::Clock::now());
}
