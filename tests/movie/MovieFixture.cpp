// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/MovieFixture.h"

#include "video/IndependentReaders.h"
#include "video/Mp4Walker.h"
#include "window/CheckList.h"
#include "window/FolderList.h"
#include "window/PreviewImage.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <algorithm>

// These helpers carry a movie test from its pictures to the checks on the result: they make a
// folder of JPEGs, load and mark the window's list, line up the dialogs' answers, and compare the
// finished file with the pictures. The test itself clicks the button in between, and that click
// runs the whole movie loop. The observers therefore work from timers and events that get their
// turn when the loop yields. The checks read the file through separate readers and decoders rather
// than asking the window.
std::vector<std::string> Std(const QStringList& texts) {
    std::vector<std::string> result;
    for (const QString& text : texts)
        result.push_back(text.toStdString());
    return result;
}

MovieObserver::MovieObserver(fMain& window) : window_(window) {
    // The texts at the start also give the sampler something to compare with, so an unchanged
    // label is not recorded a second time.
    statuses << window.lblStatus->text();
    progress << window.lblPreview->text();
    window.installEventFilter(this);
    QObject::connect(window.imgPreview, &PreviewImage::PictureChanged, this,
                     [this] { previewPositions.push_back(window_.FrameIndex); });
    QObject::connect(&sampler_, &QTimer::timeout, this, [this] {
        // Only the last recorded text is compared, so A, A, B, A is kept as A, B, A. A text that
        // is set and replaced between two yields is not seen at all.
        auto note = [](QStringList& seen, const QString& text) {
            if (seen.isEmpty() || seen.back() != text) seen << text;
        };
        note(statuses, window_.lblStatus->text());
        note(progress, window_.lblPreview->text());
    });
    // An interval of zero makes the timer fire on each pass of the event loop instead of after a
    // delay.
    sampler_.start(0);
}

// Returning false lets the window handle the event as usual. Qt sends this event after the title
// has changed, so windowTitle() already gives the new text.
bool MovieObserver::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::WindowTitleChange) captions << window_.windowTitle();
    return false;
}

AtPosition::AtPosition(fMain& window, int position, std::function<void()> act) {
    // The lambda keeps a pointer to this object and a reference to the window, so the window must
    // outlive it. The connection ends with the timer, which is a member.
    QObject::connect(&timer_, &QTimer::timeout, [this, &window, position, act = std::move(act)] {
        // FrameIndex alone is not enough, since it can equal the position while no movie is
        // running.
        if (done || !window.MovieRunning || window.FrameIndex != position) return;
        // Set before act runs, because act may let the event loop turn and this handler would then
        // be entered again.
        done = true;
        timer_.stop();
        act();
    });
    timer_.start(0);
}

QStringList MovieFixture::MakePictures(const QString& folder, int count, int width, int height) {
    const QString path = MakeFolder(folder);
    QStringList pictures;
    // The number is padded to four digits, so 7 gives IMG_0007.jpg and the order by name is the
    // order by number. The seed differs from picture to picture, which lets a frame in the wrong
    // place be noticed.
    for (int i = 1; i <= count; ++i)
        pictures << AddPicture(path, QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QChar('0')), width, height,
                               static_cast<uint32_t>(i));
    return pictures;
}

QStringList MovieFixture::MakePictures(const QString& folder, const std::vector<QSize>& sizes) {
    const QString path = MakeFolder(folder);
    QStringList pictures;
    for (size_t i = 0; i < sizes.size(); ++i)
        pictures << AddPicture(path, QStringLiteral("IMG_%1.jpg").arg(i + 1, 4, 10, QChar('0')), sizes[i].width(),
                               sizes[i].height(), static_cast<uint32_t>(i + 1));
    return pictures;
}

fMain& MovieFixture::StartWithList(const QString& folder, const QStringList& pictures,
                                   const std::vector<int>& marked) {
    fMain& w = Start();
    // The folder must be set first, because LoadList opens whatever folder the window shows.
    w.Dirlist->SetPath(Root() + '/' + folder);
    LoadList(w, pictures, marked);
    return w;
}

void MovieFixture::LoadList(fMain& w, const QStringList& pictures, const std::vector<int>& marked) {
    w.cmdFileOpen_Click();
    QStringList entries;
    for (int i = 0; i < w.lstDIBList->ListCount(); ++i)
        entries << w.lstDIBList->item(i)->text();
    // The marks are given as indices into pictures, so they mean nothing unless the list has the
    // same order. A failed assertion leaves only this function; the caller carries on with an
    // unmarked list.
    ASSERT_EQ(Std(entries), Std(pictures)) << "the folder loads as the test expects";
    // Each entry is set one way or the other, so marks left from loading do not matter: {0, 2} of
    // four entries gives on, off, on, off.
    for (int i = 0; i < pictures.size(); ++i)
        w.lstDIBList->SetSelected(i, std::find(marked.begin(), marked.end(), i) != marked.end());
}

fMain& MovieFixture::StartWithList(const QString& folder, const QStringList& pictures) {
    std::vector<int> all;
    for (int i = 0; i < pictures.size(); ++i)
        all.push_back(i);
    return StartWithList(folder, pictures, all);
}

QString MovieFixture::ScriptMovie(const QString& name, uint32_t fccHandler) {
    const QString path = WorkFolder() + '/' + name;
    // Both answers must be waiting before the click, since the dialogs ask for them during it.
    fileDialogs.Answer(path);
    compression.Answer(fccHandler);
    return path;
}

void MovieFixture::PressEsc(fMain& window) {
    // Without a focused widget, as when the window is not active, the key goes to the window
    // itself.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    QTest::keyPress(target, Qt::Key_Escape);
    QTest::keyRelease(target, Qt::Key_Escape);
}

std::vector<uint8_t> MovieFixture::UprightPixels(const QString& jpegPath) {
    const QImage image = QImage(jpegPath).convertToFormat(QImage::Format_BGR888);
    std::vector<uint8_t> pixels;
    if (image.isNull()) {
        ADD_FAILURE() << "cannot read " << jpegPath.toStdString();
        return pixels;
    }
    // Rows are copied without the padding QImage adds to reach a multiple of four bytes: at a
    // width of 33, 99 bytes are taken from a row of 100.
    const size_t rowBytes = static_cast<size_t>(image.width()) * 3;
    for (int y = 0; y < image.height(); ++y)
        pixels.insert(pixels.end(), image.constScanLine(y), image.constScanLine(y) + rowBytes);
    return pixels;
}

void MovieFixture::ExpectFrames(const QString& moviePath, const QStringList& pictures, int width,
                                int height) {
    const QByteArray decoded = DecodedOf(moviePath.toStdString());
    // Three pictures of 32 by 24 must decode to 3 * 2304 = 6912 bytes. The loop below relies on
    // this when it picks frames by index.
    ASSERT_EQ(decoded.size(), static_cast<qsizetype>(pictures.size()) * width * height * 3)
        << "the movie holds another number of frames";
    for (int i = 0; i < pictures.size(); ++i) {
        EXPECT_EQ(MeanFrameError(decoded, static_cast<size_t>(i), width, height, UprightPixels(pictures[i]),
                                 width, height),
                  0)
            << "frame " << i << " should be " << pictures[i].toStdString();
    }
}

std::vector<uint32_t> MovieFixture::ChunkSizes(const QString& moviePath) {
    std::vector<uint32_t> sizes;
    for (const AviDataChunk& chunk : LayoutOf(moviePath.toStdString()).frames)
        sizes.push_back(chunk.size);
    return sizes;
}

std::vector<int> MovieFixture::FirstPositions(size_t count) {
    std::vector<int> positions(count);
    for (size_t p = 0; p < count; ++p)
        positions[p] = static_cast<int>(p);
    return positions;
}

void MovieFixture::ExpectPlayableMp4(const QString& moviePath, const QStringList& pictures,
                                     const std::vector<int>& positions, int width, int height) {
    ASSERT_EQ(static_cast<size_t>(pictures.size()), positions.size());
    const std::string path = moviePath.toStdString();
    const Mp4Facts facts = Mp4FactsOf(path);
    EXPECT_EQ(facts.TopLevelTypes(), "ftyp moov free free mdat") << "the index before the frames";
    const Mp4TrackFacts& t = facts.track;
    ASSERT_EQ(t.times.size(), positions.size());
    // The times below are worked out from this scale and the duration is divided by it, so zero
    // has to stop the check here.
    ASSERT_GT(t.mediaTimescale, 0u);
    // A frame starts at its position's time, except that the first starts at zero wherever it
    // stood. With positions {2, 3, 5} and a scale of 15000 the times are 0, 3000 and 5000.
    for (size_t i = 0; i < positions.size(); ++i)
        EXPECT_EQ(t.times[i], i == 0 ? 0u : static_cast<uint64_t>(positions[i]) * t.mediaTimescale / 15)
            << "frame " << i;
    // The last frame lasts one fifteenth of a second, so positions {0, 1, 4} make a movie of 5 /
    // 15 of a second.
    const double seconds = positions.empty() ? 0 : (positions.back() + 1) / 15.0;
    EXPECT_NEAR(static_cast<double>(t.mediaDuration) / t.mediaTimescale, seconds, 1e-9);

    const ProbedMovie probe = ProbeOf(path);
    EXPECT_EQ(probe.video.width, width);
    EXPECT_EQ(probe.video.height, height);
    EXPECT_EQ(probe.video.readFrames, static_cast<int64_t>(positions.size()));
    const QByteArray decoded = DecodedOf(path);
    // Unlike ExpectFrames, this allows a mean error of up to 10, so the frames need to be close to
    // the pictures but not equal.
    for (qsizetype i = 0; i < pictures.size(); ++i)
        EXPECT_LE(MeanFrameError(decoded, static_cast<size_t>(i), width, height, UprightPixels(pictures[i]), width,
                                 height),
                  10)
            << "frame " << i << " is " << pictures[i].toStdString();

    // Each player has to find the same frames, size and length by itself. Their durations get a
    // millisecond of tolerance, far more than the one computed from the file's own numbers.
    PlayedMovie gst, mpv;
    ASSERT_EQ(PlayWithGStreamer(moviePath, QStringLiteral("qtdemux"), gst), "");
    EXPECT_EQ(gst.frames, static_cast<int>(positions.size()));
    EXPECT_EQ(gst.width, width);
    EXPECT_EQ(gst.height, height);
    EXPECT_NEAR(gst.duration, seconds, 0.001);
    ASSERT_EQ(PlayWithMpv(moviePath, mpv), "");
    EXPECT_EQ(mpv.frames, static_cast<int>(positions.size()));
    EXPECT_EQ(mpv.width, width);
    EXPECT_EQ(mpv.height, height);
    EXPECT_NEAR(mpv.duration, seconds, 0.001);
}
