// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

class IFileDialogs;
class ICompressionDialog;

// Window handles as the dialog layers see them: a 32-bit number naming an owner window, which
// brings the dialog services that window was given. 0 names no window.
using HWND = int32_t;

struct OwnerWindow {
    IFileDialogs* fileDialogs = nullptr;
    ICompressionDialog* compressionDialog = nullptr;
};

HWND RegisterOwnerWindow(const OwnerWindow& owner);
void UnregisterOwnerWindow(HWND hwnd);
// The owner registered under hwnd, or nullptr for 0 and unknown handles.
const OwnerWindow* FindOwnerWindow(HWND hwnd);
