// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NaturalOrder.h"

namespace {

bool IsAsciiDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

qsizetype DigitRunEnd(const QString& s, qsizetype from) {
    while (from < s.size() && IsAsciiDigit(s[from]))
        ++from;
    return from;
}

qsizetype SkipLeadingZeros(const QString& s, qsizetype from, qsizetype end) {
    // Stops one short of the end, so a run of zeros keeps its last digit: "000" becomes "0" and
    // counts as one digit long, the same as a plain "0".
    while (from + 1 < end && s[from] == u'0')
        ++from;
    return from;
}

int Sign(qsizetype v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

} // namespace

int NaturalCompare(const QString& a, const QString& b) {
    // First difference that is not one of value: "IMG_01" and "IMG_1" are equal in value, and the
    // one with fewer zeros goes first.
    int tieBreak = 0;
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsAsciiDigit(a[i]) && IsAsciiDigit(b[j])) {
            const qsizetype endA = DigitRunEnd(a, i), endB = DigitRunEnd(b, j);
            const qsizetype startA = SkipLeadingZeros(a, i, endA), startB = SkipLeadingZeros(b, j, endB);
            // With the zeros gone the longer run is the larger number: "10" has two digits and "9"
            // one. Nothing is converted, so runs of any length compare without overflow.
            if (endA - startA != endB - startB) return Sign((endA - startA) - (endB - startB));
            for (qsizetype k = 0; k < endA - startA; ++k) {
                if (a[startA + k] != b[startB + k]) return a[startA + k] < b[startB + k] ? -1 : 1;
            }
            // The values are equal here, so a difference in full length is a difference in leading
            // zeros. The first such run decides, and only if the rest of the names is equal too.
            if (tieBreak == 0) tieBreak = Sign((endA - i) - (endB - j));
            i = endA;
            j = endB;
            continue;
        }
        const char32_t ca = a[i].toCaseFolded().unicode(), cb = b[j].toCaseFolded().unicode();
        if (ca != cb) return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // One name ran out first; the shorter goes first.
    if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
    if (tieBreak != 0) return tieBreak;
    return Sign(a.compare(b, Qt::CaseSensitive));
}
