// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/SettingsLines.h"

#include "platform/NumberReading.h"

#include <QBuffer>
#include <algorithm>

// Cuts settings bytes into lines under a cap on line length and on total size, and holds the rules
// for single lines. Next scans the current block from at_, calls Fill when it is used up, and
// carries an unfinished line over into the next block. SplitSettingsLines runs the same reader
// over memory. The other functions keep no state: they take one line or folder and return what it
// means or how it is written.
bool SettingsLineReader::Fill() {
    if (read_ >= MaxSettingsBytes) {
        // A file of exactly MaxSettingsBytes is complete, so its last line still counts; only
        // bytes left beyond the cap mark that line as cut.
        cutOff_ = !device_.atEnd();
        return false;
    }
    block_ = device_.read(std::min<qint64>(MaxSettingsLineBytes, MaxSettingsBytes - read_));
    at_ = 0;
    read_ += block_.size();
    return !block_.isEmpty();
}

std::optional<QString> SettingsLineReader::Next() {
    QByteArray line;
    bool overlong = false;
    for (;;) {
        if (at_ == block_.size() && !Fill()) {
            // A last line needs no line end, but one cut off by the cap is not a whole line.
            if (line.isEmpty() || overlong || cutOff_) return std::nullopt;
            return QString::fromUtf8(line);
        }
        // CR and LF may fall into different blocks, so the flag outlives Fill. Without it, the LF
        // of a CR LF pair would come out as an extra empty line.
        if (afterCR_) {
            afterCR_ = false;
            if (block_[at_] == '\n') {
                ++at_;
                continue;
            }
        }
        const char* begin = block_.constData() + at_;
        const char* end = block_.constData() + block_.size();
        const char* stop = std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; });
        if (!overlong) {
            // The limit counts bytes before decoding, and a line of exactly that length is kept.
            // Once over it, the text is dropped and the scan goes on just to find the line's end.
            if (line.size() + (stop - begin) > MaxSettingsLineBytes) {
                overlong = true;
                line.clear();
            } else {
                line.append(begin, stop - begin);
            }
        }
        at_ = stop - block_.constData();
        // No line end in this block: the part read so far stays in `line`, and the next round
        // refills.
        if (stop == end) continue;
        afterCR_ = *stop == '\r';
        ++at_;
        if (!overlong) return QString::fromUtf8(line);
        overlong = false;
    }
}

QStringList SplitSettingsLines(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    SettingsLineReader reader(buffer);
    QStringList lines;
    while (auto line = reader.Next())
        lines << *line;
    return lines;
}

QString FolderLineOf(const QString& folder) {
    const auto lineBreak =
        std::find_if(folder.cbegin(), folder.cend(), [](QChar c) { return c == '\r' || c == '\n'; });
    if (lineBreak == folder.cend()) return folder;
    // For "/a/b", a line break, then "c/d", the break is at 4 and the last '/' before it at 2, so
    // "/a/" is stored.
    return folder.left(folder.lastIndexOf('/', lineBreak - folder.cbegin()) + 1);
}

QString WithoutDoubledSeparator(const QString& line) {
    return line.endsWith(QStringLiteral("//")) ? line.chopped(1) : line;
}

QString FolderOfLine(const QString& line) { return line.trimmed(); }

bool TurnsErrorCheckingOff(const QString& line) {
    return line.toLower() == QStringLiteral("dontuseerrorchecking");
}

std::optional<QString> FrameRateOfLine(const QString& line) {
    if (line.left(3).toLower() != QStringLiteral("fps")) return std::nullopt;
    const QString rest = line.mid(3);
    if (!IsNumeric(rest)) return std::nullopt;
    return rest;
}

std::optional<NamedSetting> NamedSettingOf(const QString& line, const QString& prefix) {
    if (!line.startsWith(prefix, Qt::CaseInsensitive)) return std::nullopt;
    const qsizetype equals = line.indexOf('=');
    // Empty rather than nothing: the line still belongs to the group, though its name matches no
    // setting.
    if (equals < 0) return NamedSetting{};
    // The first '=' divides the line, so later ones stay in the value. In "Video.Quality = 75" it
    // is at 14, and the 8 characters from 6 on trim to "Quality".
    return NamedSetting{line.mid(prefix.size(), equals - prefix.size()).trimmed(), line.mid(equals + 1).trimmed()};
}

QString NamedSettingLine(const QString& prefix, const QString& name, const QString& value) {
    return prefix + name + '=' + value + QStringLiteral("\r\n");
}
