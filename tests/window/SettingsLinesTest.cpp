// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/SettingsLines.h"

#include <QByteArray>
#include <QStringList>
#include <gtest/gtest.h>

namespace {
TEST(SettingsLines, LineEndsAndOverlongLines) {
    const QByteArray longest(MaxSettingsLineBytes, 'x');
    // One byte over the limit: such a line is dropped whole, not cut to the limit, and the next
    // line is read normally.
    const QByteArray overlong(MaxSettingsLineBytes + 1, 'x');
    // The reader takes the file in blocks as long as the longest line.
    const QByteArray beforeBlockEnd(MaxSettingsLineBytes - 1, 'x');
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList lines;
    };
    // With one byte less than a block before it, the CR is the last byte of the first block and
    // the LF opens the second; a reader that forgot the CR would add an empty line. In
    // "a\n\n\r\r\nb\n" the ends after "a" are LF, CR and CR LF, which gives three empty lines.
    const Case cases[] = {
        {"empty", "", {}},
        {"every line end", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"empty lines kept, last end needs no line", "a\n\n\r\r\nb\n", {"a", "", "", "", "b"}},
        {"CR LF split across blocks", beforeBlockEnd + "\r\nFPS3", {QString(beforeBlockEnd), "FPS3"}},
        {"longest line kept", longest + "\nFPS3", {QString(longest), "FPS3"}},
        {"overlong line skipped", "FPS1\n" + overlong + "\nFPS3\n", {"FPS1", "FPS3"}},
        {"overlong line ended by CR LF", overlong + "\r\nFPS3", {"FPS3"}},
        {"overlong last line", "FPS1\r\n" + overlong, {"FPS1"}},
        {"bad bytes replaced", QByteArray("\xff") + "a\n", {QString(QChar::ReplacementCharacter) + 'a'}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitSettingsLines(c.bytes), c.lines) << c.what;
}
} // namespace
