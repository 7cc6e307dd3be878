// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <optional>

// The window's size and place as the settings keep them, in the line
// "Window.Geometry=<x>,<y>,<width>x<height>", with ",maximized" after it for a maximised window:
// the place is that of the window's frame on the desktop, the size that of its client area, both
// those of the window when it is not maximised. The line is written only for a window that is
// not as it opens by default, so the classic three-line file stays so; a reader of the classic
// lines passes it by.
struct WindowPlace {
    QPoint position;
    QSize size;
    bool maximized = false;
    bool operator==(const WindowPlace&) const = default;
};

// The place a line names; nothing for any other line, or for one whose value is not a place
// (a later good line still counts).
std::optional<WindowPlace> WindowPlaceOfLine(const QString& line);
// The line for `place`, ended by CR LF.
QString WindowPlaceLineOf(const WindowPlace& place);
