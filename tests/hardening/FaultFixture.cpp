// SPDX-License-Identifier: GPL-3.0-or-later
#include "hardening/FaultFixture.h"

#include "support/WindowChecks.h"

#include "video/AviRecords.h"
#include "video/MovieProbe.h"
#include "window/FolderList.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>

// Sets up a window with a loaded list, makes movies through dialogs answered in advance, and reads
// pictures and movies back from disk. LoadPictures has to run first, because it sets the folder
// that PicturePath and PictureBytes work on.
QString FaultFixture::LoadPictures(int count, int width, int height) {
    pictures = MakeFolder("pics");
    for (int i = 0; i < count; ++i) AddPicture(pictures, QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QChar('0')), width, height, i);
    fMain& w = Start();
    w.Dirlist->SetPath(pictures);
    w.chkErrorChecking->setChecked(false);
    w.cmdFileOpen_Click();
    return pictures;
}

QString FaultFixture::PicturePath(int i) const {
    // Has to match the names given in LoadPictures: 7 becomes IMG_0007.jpg.
    return pictures + QStringLiteral("/IMG_%1.jpg").arg(i, 4, 10, QChar('0'));
}

void FaultFixture::MakeMovie(const QString& output, const char* fourcc) {
    // Both answers must be in place before the click handler runs, since it asks for them while it
    // works.
    fileDialogs.Answer(output);
    compression.Answer(vfw::MakeFourCC(fourcc));
    Window().cmdWriteAVI_Click();
}

QMap<QString, QByteArray> FaultFixture::PictureBytes() const {
    QMap<QString, QByteArray> bytes;
    for (const QString& name : QDir(pictures).entryList(QDir::Files)) {
        QFile f(pictures + '/' + name);
        // A picture that can't be opened gets no entry, so it differs from a snapshot in which it
        // was readable.
        if (f.open(QIODevice::ReadOnly)) bytes[name] = f.readAll();
    }
    return bytes;
}

void FaultFixture::ExpectUsable() { ExpectWindowRestored(Window()); }

int64_t FaultFixture::FramesIn(const QString& movie) {
    ProbedMovie probed;
    const QString error = ProbeMovie(movie, probed);
    if (!error.isEmpty()) ADD_FAILURE() << movie.toStdString() << ": " << error.toStdString();
    // A wrong stream count only shows as -1, while a read error has also failed the test above.
    if (!error.isEmpty() || probed.streamCount != 1) return -1;
    return probed.video.readFrames;
}
