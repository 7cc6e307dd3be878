// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Answers a real modal dialog from inside its own event loop, as a person at the screen would.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// The visible top-level dialog of type D, if one shows.
template <class D>
D* VisibleDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<D*>(widget);
        if (dialog && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

// Hands the dialog of type D to `act` once, as soon as it shows. Start it before the call that
// opens the dialog; it checks every 10 ms while it lives.
template <class D>
class AnswerWhenShown {
public:
    explicit AnswerWhenShown(std::function<void(D&)> act) : act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            D* dialog = VisibleDialog<D>();
            if (!dialog) return;
            timer_.stop();
            act_(*dialog);
        });
        timer_.start(10);
    }

private:
    std::function<void(D&)> act_;
    QTimer timer_;
};
