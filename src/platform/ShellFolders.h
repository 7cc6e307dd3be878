// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/OwnerWindows.h"

#include <cstdint>

// The shell's special folders, asked for by their classic identifiers. An item identifier list
// names one folder; it is allocated by SHGetSpecialFolderLocation and released with CoTaskMemFree.
// Nothing is created on disk.

struct ItemIdListData;
using ItemIdList = ItemIdListData*;

constexpr int CSIDL_PERSONAL = 0x05; // the user's documents
constexpr int CSIDL_MYMUSIC = 0x0D;
constexpr int CSIDL_MYVIDEO = 0x0E;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x10;
constexpr int CSIDL_MYPICTURES = 0x27;
constexpr int CSIDL_PROFILE = 0x28; // the user's home folder

// The size of the buffer SHGetPathFromIDListA writes into (the classic call assumes a fixed size).
constexpr int ShellPathBufferSize = 1024;

// 0 on success; a negative failure code for an unknown identifier or a folder the system does not
// define. The owner window is accepted for the classic signature and not used.
int32_t SHGetSpecialFolderLocation(HWND hwndOwner, int csidl, ItemIdList* out);
// Non-zero on success: the folder's path in UTF-8, NUL-terminated, in buf (ShellPathBufferSize
// bytes). 0 when the list is null or the path does not fit.
int32_t SHGetPathFromIDListA(ItemIdList pidl, char* buf);
void CoTaskMemFree(ItemIdList pidl);
