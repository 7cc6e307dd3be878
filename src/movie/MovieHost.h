// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>

// How the caller wants a running movie to stop, as it answers after a yield.
enum class MovieStop {
    None,
    AfterPosition, // the user stopped it (Esc): the position under way has been finished
    Now,           // the window is closing, and its shutdown has completed the file already
};

// What only the caller of a movie does: it holds the list the movie is made from, shows or
// reports the progress, and lets the user act in its yields. The window is one such caller; a run
// without a window answers from its own list and leaves the showing out.
class MovieHost {
public:
    virtual ~MovieHost() = default;

    // The list, read afresh at every position: a yield may change it.
    virtual int EntryCount() const = 0;
    virtual QString EntryPath(int entry) const = 0;
    virtual bool IsMarked(int entry) const = 0;

    // Entry 0 is about to be read for the first bitmap.
    virtual void BeforeFirstBitmap() {}
    // The frame loop is about to visit `count` list positions.
    virtual void BeforeFrames(int /*count*/) {}
    // The loop has reached list position p (nothing done there yet).
    virtual void EnterPosition(int /*position*/) {}
    // Position p is about to be read (the window focuses its entry and moves the scroller).
    virtual void ShowPosition(int /*position*/) {}
    // A frame from position p has been written; `surfaceIsCurrent` is false when p's picture did
    // not decode and the frame repeats the previous picture.
    virtual void FrameWritten(int /*position*/, bool /*surfaceIsCurrent*/) {}
    // Position p's picture did not decode, for `reason` (PictureFaultText): its frame, when
    // written, repeats the picture before it.
    virtual void PictureNotDecoded(int /*position*/, const QString& /*reason*/) {}
    // Position p's picture has another size than the movie's first bitmap: no frame is written
    // for it, and its position stays empty unless a frame follows it.
    virtual void PictureOfAnotherSize(int /*position*/, QSize /*picture*/, QSize /*first*/) {}
    // Lets the user act: events, Esc, a close.
    virtual void Yield() {}
    virtual MovieStop StopRequested() const { return MovieStop::None; }
    // Every position has been visited; the file is about to be completed.
    virtual void BeforeCompletion() {}
};
