// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/PressedKeys.h"

#include <QKeyEvent>

// Pairs presses with releases through a set, so a second release of one key returns false.
void PressedKeys::Press(const QKeyEvent& event) {
    if (!event.isAutoRepeat()) keys_.insert(event.key());
}

bool PressedKeys::Release(const QKeyEvent& event) {
    return !event.isAutoRepeat() && keys_.remove(event.key());
}
