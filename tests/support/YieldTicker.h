// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <functional>

// Counts the window's yields: an event that posts itself again each time it is delivered is
// delivered once per pass of the event loop, so `onTick(n)` runs at the n-th yield (from 1).
class YieldTicker : public QObject {
public:
    explicit YieldTicker(std::function<void(int)> onTick) : onTick_(std::move(onTick)) { Post(); }
    int Ticks() const { return ticks_; }
    void Stop() { stopped_ = true; }

protected:
    bool event(QEvent* e) override {
        if (e->type() != Tick) return QObject::event(e);
        if (stopped_) return true;
        ++ticks_;
        Post();
        onTick_(ticks_);
        return true;
    }

private:
    static constexpr QEvent::Type Tick = static_cast<QEvent::Type>(QEvent::User + 17);
    void Post() { QCoreApplication::postEvent(this, new QEvent(Tick)); }

    std::function<void(int)> onTick_;
    int ticks_ = 0;
    bool stopped_ = false;
};
