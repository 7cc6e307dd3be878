// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/SizeMismatchMarker.h"

#include <QLabel>

// Keeps the state in the label's text itself; anything but "1" counts as lowered.
bool LabelMarker::IsRaised() const {
    return label_.text() == QStringLiteral("1");
}

void LabelMarker::SetRaised(bool raised) {
    label_.setText(raised ? QStringLiteral("1") : QStringLiteral("0"));
}
