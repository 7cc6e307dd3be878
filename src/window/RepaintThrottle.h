// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <initializer_list>
#include <vector>

// Painting the list, the scroller and the caption after every picture would cost a load of
// thousands of names far more than listing them. While a throttle lives, its widgets paint at
// most once per interval: BeforeYield lets them paint when the interval has passed and holds
// their paints back otherwise; the end of the throttle paints them once more, with what they
// then show. Input is never held back, only painting. A modal dialog that opens while paints are
// held (a message box inside a yield) lets them paint again, for as long as it may stay open.
class RepaintThrottle {
public:
    // How long paints are held back; a test that needs them held for certain lengthens it.
    static inline int IntervalMs = 40;

    explicit RepaintThrottle(std::initializer_list<QWidget*> widgets);
    ~RepaintThrottle();
    RepaintThrottle(const RepaintThrottle&) = delete;
    RepaintThrottle& operator=(const RepaintThrottle&) = delete;

    void BeforeYield();

private:
    // Qt tells every widget of a window that a modal dialog blocks it.
    class ModalWatch : public QObject {
    public:
        explicit ModalWatch(RepaintThrottle& throttle) : throttle_(throttle) {}
        bool eventFilter(QObject* watched, QEvent* event) override;

    private:
        RepaintThrottle& throttle_;
    };

    void SetPainting(bool on);

    struct Held {
        QPointer<QWidget> widget;
        bool wasEnabled;
    };
    static RepaintThrottle* innermost_;
    RepaintThrottle* outer_;
    std::vector<Held> widgets_;
    QElapsedTimer sincePaint_;
    bool painting_ = true;
    ModalWatch modalWatch_{*this};
};
