// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NativeNames.h"

#include <gtest/gtest.h>

namespace {
// Every name comes back as the bytes it was; text in UTF-8 reads as the text it is.
TEST(NativeNamesTest, NamesKeepTheirBytesAndUtf8ReadsAsText) {
    const QByteArray names[] = {
        "plain.avi",
        "caf\xc3\xa9.avi",         // UTF-8
        "caf\xe9.avi",             // Latin-1
        "\xff\xfe",                // never UTF-8
        "\xc3",                    // cut short
        "\xc0\xaf",                // overlong
        "\xed\xa0\x80",            // a surrogate's encoding
        "\xf0\x9f\x8e\xa5 movie",  // beyond the first plane
        "\xf4\x90\x80\x80",        // beyond Unicode
        "a\xe9\xc3\xa9\xe9z",      // mixed
    };
    for (const QByteArray& bytes : names) {
        const QString name = NameFromNative(bytes);
        EXPECT_EQ(NativeName(name), bytes) << bytes.toHex().toStdString();
        if (QString::fromUtf8(bytes).toUtf8() == bytes) {
            EXPECT_EQ(name, QString::fromUtf8(bytes));
        }
    }
    EXPECT_EQ(NameFromNative("caf\xe9"), QStringLiteral("caf") + QChar(0xDCE9));
    EXPECT_EQ(NativeName(QStringLiteral("caf") + QChar(0x00E9)), "caf\xc3\xa9");
}
} // namespace
