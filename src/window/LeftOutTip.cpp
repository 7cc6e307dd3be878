// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/LeftOutTip.h"

#include <QLabel>

void ShowLeftOutTip(QLabel* label, const QString& heading, const QStringList& lines) {
    // The heading comes first, so the tip is taken as plain text (Qt looks for markup on the first
    // line only); the names come from outside and are never read as markup.
    const QString text = lines.isEmpty() ? QString() : heading + '\n' + lines.join('\n');
    label->setToolTip(text);
    label->setAccessibleDescription(text);
}
