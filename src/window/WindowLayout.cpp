// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/WindowLayout.h"

#include <algorithm>
#include <cmath>

// Converts twips to whole pixels and shares out the room a window has beyond its default size
// among the preview, its scroll bar and label, and the list.
QRect FromTwips(int left, int top, int width, int height) {
    auto px = [](int twips) { return static_cast<int>(std::lround(twips / 15.0)); };
    return QRect(px(left), px(top), px(width), px(height));
}

GrowingPlaces GrowingPlacesFor(QSize window) {
    const int wider = std::max(0, window.width() - DefaultWindowSize.width());
    const int taller = std::max(0, window.height() - DefaultWindowSize.height());
    // Integer division rounds the preview's share down and the list gets the remainder, so 100
    // extra pixels split into 66 and 34 with none lost.
    const int previewTaller = taller * 2 / 3;
    const int listTaller = taller - previewTaller;

    GrowingPlaces places{FromTwips(5160, 120, 8460, 6345), FromTwips(5160, 6240, 8460, 255),
                         FromTwips(5160, 6510, 8460, 375), FromTwips(120, 6840, 13500, 2535)};
    places.preview.adjust(0, 0, wider, previewTaller);
    places.scroller.adjust(0, previewTaller, wider, previewTaller);
    places.previewLabel.adjust(0, previewTaller, wider, previewTaller);
    places.list.adjust(0, previewTaller, wider, previewTaller + listTaller);
    return places;
}
