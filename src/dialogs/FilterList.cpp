// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/FilterList.h"

#include "platform/RuntimeError.h"

QString ConvertFilter(const QString& filter) {
    // Counted with a 16-bit index where the list is built for the dialog.
    if (filter.size() > 32767) Raise(ErrNo::Overflow);
    QString converted;
    converted.reserve(filter.size() + 2);
    for (QChar c : filter)
        converted.append(c == u'|' || c == u':' ? QChar(0) : c);
    converted.append(QChar(0));
    converted.append(QChar(0));
    return converted;
}

QString FilterByIndex(const QString& converted, int32_t index) {
    if (index < 1 || converted == QString(QChar(0))) return {};
    qsizetype start = 0;
    for (;;) {
        // An empty description is the list's end, as the dialogs read it.
        if (start >= converted.size() || converted[start] == QChar(0)) return {};
        const qsizetype separator = converted.indexOf(QChar(0), start);
        if (separator < 0) return {};
        const qsizetype end = converted.indexOf(QChar(0), separator + 1);
        if (end < 0) return {};
        if (index == 1) return converted.mid(start, end - start);
        --index;
        start = end + 1;
    }
}
