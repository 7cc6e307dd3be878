// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/WindowFixture.h"

#include <QColor>
#include <QString>
#include <ostream>

// A window showing a folder of small, distinct pictures, with helpers to load the list and to read
// the marks, the preview and its label.
class LoadedListFixture : public WindowFixture {
protected:
    // The name of picture i (counted from 0); names sort in picture order.
    static QString PictureName(int i);
    // Creates the folder "pictures" holding `count` pictures, starts the window and shows the folder.
    QString ShowPictures(int count);
    // The same, then loads the list (validation as chkErrorChecking says).
    QString LoadPictures(int count);
    // Shows `folder` in the folder list, which takes its census.
    void ShowFolder(const QString& folder);

    QString PicturePath(int i) const { return folder_ + '/' + PictureName(i); }
    // "1" for a marked entry, "0" for an unmarked one, in list order.
    QString Marks();
    void SetMarks(const QString& pattern);
    // True when the preview shows the picture at `path`, decoded as the preview decodes.
    bool PreviewShows(const QString& path);
    QString Label();
    QColor LabelColour();
    int Focus();
    int Scroller();
    // Loading lays the list out in batches and paints it now and then; once done, all is as before.
    void ExpectListSettled();

private:
    QString folder_;
};

// Readable failure messages (QString's printer is in support/QStringPrinting.h).
inline void PrintTo(const QColor& colour, std::ostream* os) {
    *os << colour.name().toStdString();
}

inline const QColor Black(0, 0, 0);
inline const QColor Red(255, 0, 0);
