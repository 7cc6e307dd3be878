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

void PreviewScrollBar::keyReleaseEvent(QKeyEvent* event) {
    QScrollBar::keyReleaseEvent(event);
    if (!event->isAutoRepeat()) emit KeyReleased(KeyCodeOf(event->key()));
}
