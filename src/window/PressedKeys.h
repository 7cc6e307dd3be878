// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>

class QKeyEvent;

// The keys pressed in one place and not yet released there. A release counts only when its key
// was pressed in the same place: the Enter, Esc or Space that closes a message box is pressed in
// the box and released wherever the focus lands afterwards.
class PressedKeys {
public:
    void Press(const QKeyEvent& event);
    // True for the release of a key pressed here (auto-repeats aside).
    bool Release(const QKeyEvent& event);
    void Clear() { keys_.clear(); }

private:
    QSet<int> keys_;
};
