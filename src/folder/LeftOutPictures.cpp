// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder/LeftOutPictures.h"

#include <QFileInfo>

// Collects pictures with the reason each was passed over and turns them into lines for the user.
// Add keeps the order of arrival, Lines fills a caller's template for each named picture, and the
// three wrappers around it differ only in their wording. The small helpers at the end build
// reasons, quoted names and counts.
void LeftOutPictures::Add(const QString& path, const QString& reason) {
    pictures_.push_back({path, reason});
}

QStringList LeftOutPictures::Lines(const QString& line, const QString& more) const {
    QStringList lines;
    // Up to 20 pictures are all named; 21 give 19 names and a last line for the other 2.
    const int count = Count();
    // "and 1 more" would take the line the last picture could have had.
    const int named = count <= MaxLines ? count : MaxLines - 1;
    for (int i = 0; i < named; ++i) {
        const Picture& picture = pictures_[static_cast<size_t>(i)];
        // Both values go in with one arg call, so a file name that itself contains %2 is not
        // filled in a second time.
        lines << line.arg(QuotedName(QFileInfo(picture.path).fileName()), picture.reason);
    }
    if (named < count) lines << more.arg(count - named);
    return lines;
}

QStringList UndecodableLines(const LeftOutPictures& pictures) {
    return pictures.Lines(QStringLiteral("%1 is left out: %2"),
                          QStringLiteral("and %1 more pictures are left out: they do not decode"));
}

QStringList OtherSizeLines(const LeftOutPictures& pictures) {
    return pictures.Lines(QStringLiteral("%1 is left out: %2"),
                          QStringLiteral("and %1 more pictures are left out for their size"));
}

QStringList RepeatedFrameLines(const LeftOutPictures& pictures) {
    return pictures.Lines(QStringLiteral("%1 does not decode (%2); its frame repeats the one before it"),
                          QStringLiteral("and %1 more pictures do not decode; each repeats the frame before it"));
}

QString OtherSizeReason(int width, int height, int firstWidth, int firstHeight) {
    return QStringLiteral("another size than the first (%1 x %2, not %3 x %4)")
        .arg(width)
        .arg(height)
        .arg(firstWidth)
        .arg(firstHeight);
}

QString QuotedName(const QString& name) {
    QString shown = name;
    // The line and paragraph separators are not in the control category, so they are tested by
    // name.
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = '?';
    return '\'' + shown + '\'';
}

// Zero takes the plural as well, as in "0 frames".
QString Counted(int count, const QString& one, const QString& many) {
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}
