// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/OwnerWindows.h"

#include <QString>
#include <cstdint>
#include <functional>

// The common open and save dialogs behind an object with properties: set what matters, call one
// dialog, read the answer from the arguments and the updated properties. Properties keep their
// values between calls, so a second dialog on one object starts from the previous answer.
//
// The dialog operations trap nothing: an over-long path or title argument raises error 52 (bad
// file name) and an over-long Filter error 6 (overflow), to the caller's error rule.
class cFileDlg {
public:
    // `saveDirectory` names the folder the save dialog opens in; it is asked when the dialog is
    // shown. The main window passes the current path of its folder list (Dirlist). Without it the
    // save dialog opens in the dialog's own default folder.
    explicit cFileDlg(std::function<QString()> saveDirectory = {});

    void SetSaveDirectory(std::function<QString()> saveDirectory) {
        saveDirectory_ = std::move(saveDirectory);
    }

    // -1: no owner. Otherwise the handle of a window registered with RegisterOwnerWindow, whose
    // file-dialog service then runs the dialog.
    HWND OwnerHwnd() const { return ownerHwnd_; }
    void SetOwnerHwnd(HWND hwnd) { ownerHwnd_ = hwnd; }
    bool FileMustExist() const { return fileMustExist_; }
    void SetFileMustExist(bool value) { fileMustExist_ = value; }
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool value) { multiSelect_ = value; }
    // Ticks the read-only box on entry; becomes true after a confirmed open dialog that came back
    // with the box ticked, and never false again.
    bool ReadOnly() const { return readOnly_; }
    bool HideReadOnly() const { return hideReadOnly_; }
    void SetHideReadOnly(bool value) { hideReadOnly_ = value; }
    // "Description|pattern|Description|pattern"; after a dialog the chosen entry in converted
    // form (description NUL pattern), or a single NUL after a cancel.
    const QString& Filter() const { return filter_; }
    void SetFilter(const QString& value) { filter_ = value; }
    int32_t FilterIndex() const { return filterIndex_; }
    void SetFilterIndex(int32_t value) { filterIndex_ = value; }
    const QString& InitDirectory() const { return initDirectory_; }
    void SetInitDirectory(const QString& value) { initDirectory_ = value; }
    // Write-only: InitDirectory becomes that special folder's path, or empty when the shell does
    // not know it.
    void SetInitDirectorySpecial(int32_t csidl) { initDirectory_ = SpecialFolderPath(csidl); }
    const QString& DlgTitle() const { return dlgTitle_; }
    void SetDlgTitle(const QString& value) { dlgTitle_ = value; }
    const QString& DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const QString& value) { defaultExt_ = value; }
    int32_t Flags() const { return flags_; }
    void SetFlags(int32_t value) { flags_ = value; }
    bool OverwritePrompt() const { return overwritePrompt_; }
    void SetOverwritePrompt(bool value) { overwritePrompt_ = value; }

    // Each shows its dialog; `path` is the proposed name on entry and the chosen full path on a
    // true return; `title` becomes the chosen file's name without folder. False for cancel and
    // for failure alike; both arguments are then a single NUL.
    bool VBGetOpenFileName(QString& path, QString& title);
    bool VBGetOpenFileNamePreview(QString& path, QString& title);
    bool VBGetSaveFileName(QString& path, QString& title);

    // True when the path names a file whose length can be read. Never raises.
    bool ExistFile(const QString& path) const;
    // The file's name without folder, or empty when the path names no file.
    QString VBGetFileTitle(const QString& path) const;

private:
    enum class Dialog { Open, OpenPreview, Save };
    bool ShowDialog(Dialog dialog, QString& path, QString& title);
    QString SpecialFolderPath(int32_t csidl) const;

    std::function<QString()> saveDirectory_;
    HWND ownerHwnd_ = -1;
    bool fileMustExist_ = true;
    bool multiSelect_ = false;
    bool readOnly_ = false;
    bool hideReadOnly_ = true;
    QString filter_;
    int32_t filterIndex_ = 0;
    QString initDirectory_;
    QString dlgTitle_;
    QString defaultExt_;
    int32_t flags_ = 0;
    bool overwritePrompt_ = true;
};
