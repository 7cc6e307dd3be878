// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>

// The window's layout in twips, 15 to the pixel at 96 dots per inch, as pixels.
QRect FromTwips(int left, int top, int width, int height);

// The client area the window opens with, and the smallest it can be made: the classic layout.
inline constexpr QSize DefaultWindowSize(914, 633);

// The controls that take the room a larger window gives: the preview with its scroll bar and its
// label, and the picture list. Every other control keeps its place at the top left.
struct GrowingPlaces {
    QRect preview;
    QRect scroller;
    QRect previewLabel;
    QRect list;
    bool operator==(const GrowingPlaces&) const = default;
};

// Where they stand in a client area of `window`: at DefaultWindowSize exactly where the classic
// layout puts them; beyond it the preview and the list take all the extra width, and share the
// extra height, two parts to the preview and one to the list. The scroll bar keeps lying over the
// preview's bottom and the label below it. A smaller area is laid out as the default.
GrowingPlaces GrowingPlacesFor(QSize window);
