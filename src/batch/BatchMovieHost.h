// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/ProgressReport.h"
#include "folder/LeftOutPictures.h"
#include "movie/MovieHost.h"

#include <vector>

// The side of a movie made without a window: the list is the folder's pictures with their marks,
// progress goes to the report, and a stop signal stops the movie after the position under way.
class BatchMovieHost : public MovieHost {
public:
    BatchMovieHost(const std::vector<QString>& pictures, const std::vector<bool>& marks,
                   ProgressReport& report);

    int EntryCount() const override;
    QString EntryPath(int entry) const override;
    bool IsMarked(int entry) const override;
    void BeforeFrames(int count) override;
    void EnterPosition(int position) override;
    void FrameWritten(int position, bool surfaceIsCurrent) override;
    void PictureNotDecoded(int position, const QString& reason) override;
    void PictureOfAnotherSize(int position, QSize picture, QSize first) override;
    MovieStop StopRequested() const override;
    void BeforeCompletion() override;

    // Once the movie has ended: the marked positions it finished (each a frame position of the
    // file, written or left empty), the frames written, and those that repeat the picture before.
    int FramesFinished() const;
    int FramesWritten() const { return framesWritten_; }
    int FramesRepeated() const { return framesRepeated_; }
    // The marked positions, each a frame position of the movie.
    int FrameTotal() const { return frameTotal_; }
    // The frame positions the file holds: up to its last written frame (the positions before it
    // that were left empty count, those after it are not in the file).
    int FramesInFile() const { return framesInFile_; }
    // Positions left empty before the last written frame.
    int EmptyFramesInFile() const { return framesInFile_ - framesWritten_; }
    // Pictures whose frame repeats the one before it, and pictures left out for their size.
    const LeftOutPictures& NotDecoded() const { return notDecoded_; }
    const LeftOutPictures& OfAnotherSize() const { return ofAnotherSize_; }

private:
    const std::vector<QString>& pictures_;
    const std::vector<bool>& marks_;
    ProgressReport& report_;
    int frameTotal_ = 0;
    int framesDone_ = 0;
    int framesWritten_ = 0;
    int framesRepeated_ = 0;
    int lastPosition_ = -1;
    int framesInFile_ = 0;
    LeftOutPictures notDecoded_;
    LeftOutPictures ofAnotherSize_;
};
