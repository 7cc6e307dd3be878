// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/PressedKeys.h"

#include <QScrollBar>

// HScroll1: a horizontal scroll bar with a 16-bit value and range. A change of the value (user,
// keys, track clicks, the end of a drag, or SetValue with a different value, synchronously
// inside it) emits Change; each move while the thumb is dragged emits Scroll instead.
class PreviewScrollBar : public QScrollBar {
    Q_OBJECT
public:
    static constexpr int MaxValue = 32767;

    explicit PreviewScrollBar(QWidget* parent = nullptr);

    int Value() const { return value(); }
    // Raises error 380 for a value outside the range.
    void SetValue(int v);
    int Max() const { return maximum(); }
    // Raises error 380 for a maximum outside 0..32767.
    void SetMax(int max);

signals:
    void Change();
    void Scroll();
    void KeyReleased(int keyCode);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int valueAtPress_ = 0;
    // Space toggles the shown picture's mark only when it was pressed here (see PressedKeys).
    PressedKeys pressedKeys_;
};
