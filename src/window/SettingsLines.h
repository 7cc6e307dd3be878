#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The settings file's text and the rules that read each line of it, apart from the window so the
// reader can be tested and fuzzed on any bytes.

// Far more than three lines of settings ever need; a bigger file is read only this far.
constexpr qint64 MaxSettingsBytes = 1 << 20;

// Lines ended by CR LF, LF or a lone CR, decoded as UTF-8 (bad bytes become replacement characters).
QStringList SplitSettingsLines(const QByteArray& bytes);

// The folder as line 1 stores it: a line break in a name would end the line there and turn the
// rest into lines of their own, so a folder whose path holds one is stored as its nearest parent
// whose path holds none (at worst the root).
QString FolderLineOf(const QString& folder);
// A folder line ending in a doubled separator loses one of them.
QString WithoutDoubledSeparator(const QString& line);
// The folder a line may name: the line without surrounding blanks; empty when there is none.
QString FolderOfLine(const QString& line);
// The exact word, in any letter case and without blanks, that turns error checking off.
bool TurnsErrorCheckingOff(const QString& line);
// The frame-rate text of a line "FPS<number>", as it stands (blanks included).
std::optional<QString> FrameRateOfLine(const QString& line);
