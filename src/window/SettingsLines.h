// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class QIODevice;

// The settings file's text and the rules that read each line of it, apart from the window so the
// reader can be tested and fuzzed on any bytes.

// Far longer than any path a folder line can name; a longer line is skipped whole.
constexpr qsizetype MaxSettingsLineBytes = 64 * 1024;
// Far more than three lines of settings ever need; a bigger file is read only this far.
constexpr qint64 MaxSettingsBytes = qint64{64} << 20;

// The lines of a settings file, one at a time, ended by CR LF, LF or a lone CR and decoded as
// UTF-8 (bad bytes become replacement characters). A line longer than MaxSettingsLineBytes is
// skipped without being kept, and reading goes on after it; reading stops after MaxSettingsBytes,
// leaving out a line cut there. A device that fails to read ends the lines where it failed.
class SettingsLineReader {
public:
    explicit SettingsLineReader(QIODevice& device) : device_(device) {}
    // The next line without its end; nothing once the lines are over.
    std::optional<QString> Next();

private:
    bool Fill();

    QIODevice& device_;
    QByteArray block_;
    qsizetype at_ = 0;
    qint64 read_ = 0;
    bool afterCR_ = false;
    bool cutOff_ = false;
};

// Every line of settings text held in memory, by the reader's rules.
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

// The lines after the classic three are "<group>.<name>=<value>", each group read by its own rules.
struct NamedSetting {
    QString name;
    QString value;
};
// The name and value of a line of the group `prefix` ("List.", "Video."; in any letter case),
// without blanks around them, both empty when the line has no '='; nothing for any other line.
std::optional<NamedSetting> NamedSettingOf(const QString& line, const QString& prefix);
// The line "<prefix><name>=<value>", ended by CR LF.
QString NamedSettingLine(const QString& prefix, const QString& name, const QString& value);
