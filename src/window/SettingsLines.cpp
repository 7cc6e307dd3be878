#include "window/SettingsLines.h"

#include "platform/NumberReading.h"

QStringList SplitSettingsLines(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes.left(MaxSettingsBytes));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace('\r', '\n');
    QStringList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString FolderLineOf(const QString& folder) {
    qsizetype lineBreak = folder.size();
    for (qsizetype i = 0; i < folder.size(); ++i)
        if (folder[i] == '\r' || folder[i] == '\n') {
            lineBreak = i;
            break;
        }
    if (lineBreak == folder.size()) return folder;
    return folder.left(folder.lastIndexOf('/', lineBreak) + 1);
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
