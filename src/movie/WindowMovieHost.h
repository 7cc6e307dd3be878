// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "folder/LeftOutPictures.h"
#include "movie/MovieHost.h"
#include "video/MovieContainer.h"

#include <memory>

class RepaintThrottle;
class fMain;

// The window's side of a movie: the list and its marks, the focus and the scroller following
// the loop, the status texts, caption and preview, the yields, and Esc or a close.
class WindowMovieHost : public MovieHost {
public:
    WindowMovieHost(fMain& window, bool reverse, vfw::MovieContainer container = vfw::MovieContainer::Avi);
    ~WindowMovieHost() override;
    WindowMovieHost(const WindowMovieHost&) = delete;
    WindowMovieHost& operator=(const WindowMovieHost&) = delete;

    int EntryCount() const override;
    QString EntryPath(int entry) const override;
    bool IsMarked(int entry) const override;
    void BeforeFirstBitmap() override;
    void BeforeFrames(int count) override;
    void EnterPosition(int position) override;
    void ShowPosition(int position) override;
    void FrameWritten(int position, bool surfaceIsCurrent) override;
    void PictureNotDecoded(int position, const QString& reason) override;
    void PictureOfAnotherSize(int position, QSize picture, QSize first) override;
    void Yield() override;
    MovieStop StopRequested() const override;
    void BeforeCompletion() override;

private:
    fMain& w_;
    bool reverse_;
    vfw::MovieContainer container_;
    // Positions can follow each other far faster than a screen shows them: what the loop moves
    // and writes is painted at the throttle's pace, and once more, as it stands, at the end.
    std::unique_ptr<RepaintThrottle> paints_;
    LeftOutPictures notDecoded_;
    LeftOutPictures ofAnotherSize_;
};
