// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/WindowFixture.h"
#include "video/MovieChecks.h"

#include <QObject>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

// Texts as standard strings, so that a failing comparison prints them readably.
std::vector<std::string> Std(const QStringList& texts);

// Records the window's caption at every change, the list position at every preview change, and
// the texts of the status and preview labels as each yield of the event loop finds them (after
// the texts they had when observing began).
class MovieObserver : public QObject {
public:
    explicit MovieObserver(fMain& window);
    QStringList captions;
    std::vector<int> previewPositions;
    QStringList statuses;
    QStringList progress;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    fMain& window_;
    QTimer sampler_;
};

// Runs `act` once, at the first yield of the event loop at which the movie loop stands at list
// position `position` (FrameIndex) and `written` frames have been reported in the status label.
class AtPosition {
public:
    AtPosition(fMain& window, int position, std::function<void()> act);
    bool done = false;

private:
    QTimer timer_;
};

// A window with a picture folder and a loaded list, and the means to check a finished movie.
class MovieFixture : public WindowFixture {
protected:
    // `count` JPEGs IMG_0001.jpg... of one size in <root>/<folder>, seeds 1, 2, ...
    QStringList MakePictures(const QString& folder, int count, int width = 32, int height = 24);
    // The same with one size per picture.
    QStringList MakePictures(const QString& folder, const std::vector<QSize>& sizes);
    // Starts the window on `folder`, loads its list (which must come out as `pictures`) and leaves
    // only the entries in `marked` marked.
    fMain& StartWithList(const QString& folder, const QStringList& pictures, const std::vector<int>& marked);
    // Every entry marked.
    fMain& StartWithList(const QString& folder, const QStringList& pictures);
    // Loads the list of the folder the window shows, then marks as above.
    static void LoadList(fMain& w, const QStringList& pictures, const std::vector<int>& marked);
    // Answers the save dialog with `name` in the work folder, and the compression dialog with the
    // compressor; returns the movie's path.
    QString ScriptMovie(const QString& name, uint32_t fccHandler = FullFrames);
    // Presses and releases Esc on whatever has the focus, through the event system.
    void PressEsc(fMain& window);

    static constexpr uint32_t FullFrames = 0x20424944; // "DIB "

    // A JPEG as an independent decoder sees it: top row first, BGR.
    static std::vector<uint8_t> UprightPixels(const QString& jpegPath);
    // The movie's frames, decoded by ffmpeg, match `pictures` in order, exactly (uncompressed).
    static void ExpectFrames(const QString& moviePath, const QStringList& pictures, int width, int height);
    // Index entries of the movie's data chunks: the size of each position's chunk (0 for empty).
    static std::vector<uint32_t> ChunkSizes(const QString& moviePath);
    // 0, 1, ..., count - 1: the positions of a movie with no gaps.
    static std::vector<int> FirstPositions(size_t count);
    // An MP4 movie at 15 frames a second with the index first and a frame for each of `pictures`
    // at its position (the first at once), each lasting until the next, read back alike by our box
    // reader, ffprobe, ffmpeg's decoder (close to the pictures), GStreamer and mpv.
    static void ExpectPlayableMp4(const QString& moviePath, const QStringList& pictures,
                                  const std::vector<int>& positions, int width, int height);
};
