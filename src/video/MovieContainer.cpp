// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/MovieContainer.h"

namespace vfw {

// On false `container` keeps its old value. A non-null pointer must lead to a whole readable
// CLSID, since all its fields are compared.
bool ContainerOfHandler(const void* handlerClass, MovieContainer& container) {
    if (handlerClass == nullptr) {
        container = MovieContainer::Avi;
        return true;
    }
    const CLSID& handler = *static_cast<const CLSID*>(handlerClass);
    if (handler == CLSID_AVIFile) {
        container = MovieContainer::Avi;
        return true;
    }
    if (handler == CLSID_MP4File) {
        container = MovieContainer::Mp4;
        return true;
    }
    return false;
}

// Points at a constant that lives as long as the program, so the caller never frees it.
const CLSID* HandlerOfContainer(MovieContainer container) {
    return container == MovieContainer::Mp4 ? &CLSID_MP4File : &CLSID_AVIFile;
}

bool ContainerTakes(MovieContainer container, FOURCC handler) {
    if (container == MovieContainer::Avi) return true;
    // The codes must match exactly: MJPG, for one, is refused for MP4.
    return handler == MakeFourCC("H264") || handler == MakeFourCC("XVID");
}

} // namespace vfw
