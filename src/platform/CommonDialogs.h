// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/OwnerWindows.h"

#include <cstdint>

// The common file dialogs in their classic 8-bit form: a caller fills an OPENFILENAME record with
// NUL-terminated UTF-8 strings and buffers, calls a dialog function and reads the answer back from
// its buffers.
//
// The dialog is run by the file-dialog service of the owner window (RegisterOwnerWindow); a record
// without owner, or with an unknown one, gets the real Qt dialog.

constexpr uint32_t OFN_READONLY = 0x1;
constexpr uint32_t OFN_OVERWRITEPROMPT = 0x2;
constexpr uint32_t OFN_HIDEREADONLY = 0x4;
constexpr uint32_t OFN_ENABLEHOOK = 0x20;
constexpr uint32_t OFN_ENABLETEMPLATE = 0x40;
constexpr uint32_t OFN_ALLOWMULTISELECT = 0x200;
constexpr uint32_t OFN_EXTENSIONDIFFERENT = 0x400;
constexpr uint32_t OFN_FILEMUSTEXIST = 0x1000;

// The value callers put in lStructSize: the size of the record's classic 32-bit form. Records
// with another size are refused. In this build pointers are wider than in that form, so
// sizeof(OPENFILENAME) is larger; the fields, their order and their meaning are the classic ones.
constexpr uint32_t OpenFileNameRecordSize = 76;

struct OPENFILENAME {
    uint32_t lStructSize = 0;
    HWND hwndOwner = 0;                // 0: no owner
    intptr_t hInstance = 0;            // unused
    const char* lpstrFilter = nullptr; // description NUL pattern NUL ... NUL; patterns split by ';'
    char* lpstrCustomFilter = nullptr; // unused
    uint32_t nMaxCustFilter = 0;
    uint32_t nFilterIndex = 0; // in: 1-based filter shown first (0 or beyond: the first); out: the one in use
    char* lpstrFile =
        nullptr; // in: proposed name; out: chosen path (multiple selection: folder NUL names NUL NUL)
    uint32_t nMaxFile = 0;          // size of lpstrFile in bytes
    char* lpstrFileTitle = nullptr; // out, optional: the chosen file's name without folder
    uint32_t nMaxFileTitle = 0;
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;  // null or empty: "Open" or "Save As"
    uint32_t Flags = 0;                // OFN_* in; out: as given, with OFN_READONLY for the read-only box
                                       // and OFN_EXTENSIONDIFFERENT when the extension is not lpstrDefExt
    uint16_t nFileOffset = 0;          // out: byte offset of the file name in lpstrFile
    uint16_t nFileExtension = 0;       // out: byte offset of the extension (after the dot)
    const char* lpstrDefExt = nullptr; // without dot; appended as ".ext" to a chosen name without extension
    intptr_t lCustData = 0;            // unused
    void* lpfnHook = nullptr;          // unused; there are no hooks
    const char* lpTemplateName = nullptr; // unused
};

// Non-zero when the user confirmed a file and the answer fitted the record's buffers; 0 for
// cancel, a malformed record, or an answer longer than nMaxFile or nMaxFileTitle (nothing is
// written then).
int32_t GetOpenFileNameA(OPENFILENAME* ofn);
// The open dialog with a preview of the selected picture beside the file list.
int32_t GetOpenFileNamePreviewA(OPENFILENAME* ofn);
int32_t GetSaveFileNameA(OPENFILENAME* ofn);

// Writes the file's name without folder into buf. 0 on success; for a buffer that is too small
// the size it needs (NUL included); negative for a path that names no file (empty, ending in "/",
// "." or "..").
int16_t GetFileTitleA(const char* path, char* buf, uint16_t size);
