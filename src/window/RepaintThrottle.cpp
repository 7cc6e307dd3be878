// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/RepaintThrottle.h"

#include <QEvent>

RepaintThrottle* RepaintThrottle::innermost_ = nullptr;

RepaintThrottle::RepaintThrottle(std::initializer_list<QWidget*> widgets) : outer_(innermost_) {
    // A load started inside another one's yield takes over: the outer one's held paints are let
    // go first, so this one starts from the widgets' own state.
    if (outer_) outer_->SetPainting(true);
    innermost_ = this;
    for (QWidget* w : widgets) {
        widgets_.push_back({w, w->updatesEnabled()});
        w->installEventFilter(&modalWatch_);
    }
    sincePaint_.start();
}

RepaintThrottle::~RepaintThrottle() {
    for (const Held& h : widgets_)
        if (h.widget) h.widget->removeEventFilter(&modalWatch_);
    SetPainting(true);
    innermost_ = outer_;
}

bool RepaintThrottle::ModalWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowBlocked) throttle_.SetPainting(true);
    return QObject::eventFilter(watched, event);
}

void RepaintThrottle::BeforeYield() {
    const bool due = sincePaint_.elapsed() >= IntervalMs;
    if (due) sincePaint_.restart();
    SetPainting(due);
}

void RepaintThrottle::SetPainting(bool on) {
    if (on == painting_) return;
    painting_ = on;
    // Re-enabling repaints a widget whole, which shows everything held back.
    for (const Held& h : widgets_)
        if (h.widget && h.wasEnabled) h.widget->setUpdatesEnabled(on);
}
