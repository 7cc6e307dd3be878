// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QLabel;

// Names the pictures a list load or a movie went without where the pointer resting on the label
// shows them, and to screen readers, without changing the label's text. Without lines the label
// names none.
void ShowLeftOutTip(QLabel* label, const QString& heading, const QStringList& lines);
