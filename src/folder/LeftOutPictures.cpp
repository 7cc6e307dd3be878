// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder/LeftOutPictures.h"

#include <QFileInfo>

void LeftOutPictures::Add(const QString& path, const QString& reason) {
    pictures_.push_back({path, reason});
}

QStringList LeftOutPictures::Lines(const QString& line, const QString& more) const {
    QStringList lines;
    const int count = Count();
    // "and 1 more" would take the line the last picture could have had.
    const int named = count <= MaxLines ? count : MaxLines - 1;
    for (int i = 0; i < named; ++i) {
        const Picture& picture = pictures_[static_cast<size_t>(i)];
        lines << line.arg(QuotedName(QFileInfo(picture.path).fileName()), picture.reason);
    }
    if (named < count) lines << more.arg(count - named);
    return lines;
}

QString QuotedName(const QString& name) {
    QString shown = name;
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = '?';
    return '\'' + shown + '\'';
}

QString Counted(int count, const QString& one, const QString& many) {
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}
