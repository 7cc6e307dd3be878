// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OwnerWindows.h"

#include <map>

namespace {
std::map<HWND, OwnerWindow>& Owners() {
    static std::map<HWND, OwnerWindow> owners;
    return owners;
}
// Counts up from above 0, which names no window; a handle is not given out again after it is
// unregistered.
HWND nextHandle = 0x100;
} // namespace

HWND RegisterOwnerWindow(const OwnerWindow& owner) {
    HWND hwnd = nextHandle++;
    Owners()[hwnd] = owner;
    return hwnd;
}

void UnregisterOwnerWindow(HWND hwnd) { Owners().erase(hwnd); }

// The pointer leads into the map: other registrations leave it valid, unregistering hwnd ends it.
const OwnerWindow* FindOwnerWindow(HWND hwnd) {
    auto it = Owners().find(hwnd);
    return it == Owners().end() ? nullptr : &it->second;
}
