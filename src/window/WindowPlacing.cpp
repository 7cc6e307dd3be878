// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/fMain.h"

#include "window/WindowLayout.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
QPoint CentredOn(const QScreen* screen, QSize size) {
    QRect frame(QPoint(0, 0), size);
    frame.moveCenter(screen->availableGeometry().center());
    return frame.topLeft();
}

// Some of the window's top, where its title is, lies on a screen the desktop still has.
bool TopOnAScreen(QPoint position, QSize size) {
    const QRect top(position, QSize(size.width(), 32));
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersected(top).width() >= 64) return true;
    return false;
}
} // namespace

void fMain::PlaceWindow() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    resize(DefaultWindowSize);
    centredPosition_ = screen ? CentredOn(screen, DefaultWindowSize) : pos();
    move(centredPosition_);
    if (!savedPlace_) return;

    const WindowPlace& place = *savedPlace_;
    const QSize size = place.size.expandedTo(DefaultWindowSize);
    resize(size);
    // A place on a screen that is gone would put the window out of sight: it opens centred then.
    if (TopOnAScreen(place.position, size))
        move(place.position);
    else if (screen)
        move(CentredOn(screen, size));
    if (place.maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

WindowPlace fMain::CurrentPlace() const {
    const bool maximized = isMaximized();
    const QRect normal = maximized ? normalGeometry() : geometry();
    // move() places the frame, resize() sizes the client area, as the line keeps them. A desktop
    // without a window manager lets a window be made smaller than it can be; it opens at its
    // smallest again.
    const QPoint frameOffset = geometry().topLeft() - pos();
    return {normal.topLeft() - frameOffset, normal.size().expandedTo(DefaultWindowSize), maximized};
}

QString fMain::WindowPlaceLine() const {
    const WindowPlace place = CurrentPlace();
    if (place == WindowPlace{centredPosition_, DefaultWindowSize, false}) return {};
    return WindowPlaceLineOf(place);
}
