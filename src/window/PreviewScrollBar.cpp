// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/PreviewScrollBar.h"

#include "platform/RuntimeError.h"
#include "window/KeyCodes.h"

#include <QKeyEvent>

PreviewScrollBar::PreviewScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setRange(0, 0);
    setSingleStep(1);
    setPageStep(1);
    setTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QScrollBar::sliderPressed, this, [this] { valueAtPress_ = value(); });
    connect(this, &QScrollBar::valueChanged, this, [this] {
        if (isSliderDown())
            emit Scroll();
        else
            emit Change();
    });
    connect(this, &QScrollBar::sliderReleased, this, [this] {
        if (value() != valueAtPress_) emit Change();
    });
}

void PreviewScrollBar::SetValue(int v) {
    if (v < minimum() || v > maximum()) Raise(ErrNo::InvalidPropertyValue);
    setValue(v);
}

void PreviewScrollBar::SetMax(int max) {
    if (max < 0 || max > MaxValue) Raise(ErrNo::InvalidPropertyValue);
    // Lowering the maximum below the value moves the value, which is a change like any other.
    setMaximum(max);
}

void PreviewScrollBar::keyPressEvent(QKeyEvent* event) {
    pressedKeys_.Press(*event);
    // Qt's scroll bar turns Left and Right around (its controls are inverted for the wheel): here
    // Left and Up go back, Right and Down go on, like the page keys.
    SliderAction action = SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: action = SliderSingleStepSub; break;
    case Qt::Key_Right:
    case Qt::Key_Down: action = SliderSingleStepAdd; break;
    case Qt::Key_PageUp: action = SliderPageStepSub; break;
    case Qt::Key_PageDown: action = SliderPageStepAdd; break;
    case Qt::Key_Home: action = SliderToMinimum; break;
    case Qt::Key_End: action = SliderToMaximum; break;
    default: QScrollBar::keyPressEvent(event); return;
    }
    triggerAction(action);
    event->accept();
}

void PreviewScrollBar::keyReleaseEvent(QKeyEvent* event) {
    QScrollBar::keyReleaseEvent(event);
    if (pressedKeys_.Release(*event)) emit KeyReleased(KeyCodeOf(event->key()));
}

void PreviewScrollBar::focusOutEvent(QFocusEvent* event) {
    // A key still held when the focus leaves belongs to what took the focus from then on.
    pressedKeys_.Clear();
    QScrollBar::focusOutEvent(event);
}
