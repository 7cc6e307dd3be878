// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Pictures a movie goes without, each with the reason, to be named to the user: a line for each
// of the first few, then how many more there are.
class LeftOutPictures {
public:
    // Lines told at most, the last of them saying how many more when there are more.
    static constexpr int MaxLines = 20;

    void Add(const QString& path, const QString& reason);
    int Count() const { return static_cast<int>(pictures_.size()); }
    bool IsEmpty() const { return pictures_.empty(); }
    void Clear() { pictures_.clear(); }

    // `line` has %1 for the quoted file name and %2 for the reason; `more` has %1 for the number
    // of pictures beyond the lines.
    QStringList Lines(const QString& line, const QString& more) const;

private:
    struct Picture {
        QString path;
        QString reason;
    };
    std::vector<Picture> pictures_;
};

// The lines that name them, one group each, as the command line and the window tell them:
// pictures that do not decode and are left out of the list, pictures left out of the movie for
// their size, and pictures whose frame repeats the one before it.
QStringList UndecodableLines(const LeftOutPictures& pictures);
QStringList OtherSizeLines(const LeftOutPictures& pictures);
QStringList RepeatedFrameLines(const LeftOutPictures& pictures);
// The reason for a picture of another size than the first.
QString OtherSizeReason(int width, int height, int firstWidth, int firstHeight);

// A file name from outside as one line of plain text, quoted: control characters (a line break, a
// terminal's escape) are shown as '?'.
QString QuotedName(const QString& name);
// "1 frame", "2 frames".
QString Counted(int count, const QString& one, const QString& many);
