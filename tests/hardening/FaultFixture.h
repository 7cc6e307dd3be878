// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/WindowFixture.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// A window with a loaded list of small pictures, and what the fault tests check after each fault:
// the window usable again, the pictures untouched, any movie on disk readable.
class FaultFixture : public WindowFixture {
protected:
    // Creates <root>/pics with `count` distinct pictures, starts the window there and loads the list.
    QString LoadPictures(int count, int width = 32, int height = 24);
    QString PicturePath(int i) const;
    // Answers the save dialog with `output` and the compression dialog with `fourcc`, then runs
    // Create Movie.
    void MakeMovie(const QString& output, const char* fourcc = "DIB ");

    // Every picture's bytes, to prove that nothing wrote to them.
    QMap<QString, QByteArray> PictureBytes() const;
    // The window is idle and every command can be used again.
    void ExpectUsable();
    // -1 when the file cannot be read as a movie, else its decoded frame count.
    static int64_t FramesIn(const QString& movie);

    QString pictures;
};
