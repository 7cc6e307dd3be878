// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/AviFile.h"

namespace vfw {

// Packs up to four characters into a FOURCC padded with spaces ("ab" becomes 'a', 'b', ' ', ' '),
// and fills a RECT from its edges.
FOURCC mmioStringToFOURCCA(const char* text, uint32_t flags) {
    if (text == nullptr) return 0;
    char c[4] = {' ', ' ', ' ', ' '};
    // Stops at the terminator, so nothing behind it is read.
    for (int i = 0; i < 4 && text[i] != '\0'; ++i) {
        c[i] = text[i];
        if ((flags & MMIO_TOUPPER) != 0 && c[i] >= 'a' && c[i] <= 'z')
            c[i] = static_cast<char>(c[i] - 'a' + 'A');
    }
    return MakeFourCC(c[0], c[1], c[2], c[3]);
}

int32_t SetRect(RECT* rect, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (rect == nullptr) return 0;
    *rect = RECT{left, top, right, bottom};
    return 1;
}

} // namespace vfw
