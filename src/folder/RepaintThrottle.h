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
// then show. Input is never held back, only painting.
class RepaintThrottle {
public:
    static constexpr int IntervalMs = 40;

    explicit RepaintThrottle(std::initializer_list<QWidget*> widgets);
    ~RepaintThrottle();
    RepaintThrottle(const RepaintThrottle&) = delete;
    RepaintThrottle& operator=(const RepaintThrottle&) = delete;

    void BeforeYield();

private:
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
};
