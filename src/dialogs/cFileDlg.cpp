// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/cFileDlg.h"

#include "dialogs/FilterList.h"
#include "platform/CommonDialogs.h"
#include "platform/NativeNames.h"
#include "platform/RuntimeError.h"
#include "platform/ShellFolders.h"

#include <QByteArray>
#include <cstring>
#include <memory>

namespace {
// Counted in UTF-16 units for the proposed path, where a longer one raises error 52;
// VBGetFileTitle uses the same number as a size in bytes.
constexpr qsizetype FileBufferChars = 1024;
constexpr qsizetype TitleBufferChars = 512;

// The argument padded with NULs to `chars` characters, in UTF-8. Its byte size is the buffer size
// given to the dialog: `chars` bytes for plain ASCII, more when the proposed text is not.
QByteArray PaddedBuffer(const QString& text, qsizetype chars) {
    if (text.size() > chars) Raise(ErrNo::BadFileName);
    QByteArray buffer = text.toUtf8();
    // Pads by the characters missing, not the bytes. A path of 10 characters, one of them two
    // bytes long in UTF-8, takes 11 bytes plus 1014 NULs: 1025 in all for a limit of 1024.
    buffer.append(chars - text.size(), '\0');
    return buffer;
}

// The search is bounded by the buffer's size, so a buffer filled to the end without a NUL is read
// no further than that.
QString TextUpToNul(const QByteArray& buffer) {
    return QString::fromUtf8(
        buffer.constData(),
        static_cast<qsizetype>(strnlen(buffer.constData(), static_cast<size_t>(buffer.size()))));
}

// The pointer is good only while `text` lives and is unchanged, so callers must pass a named
// array, not a temporary.
const char* OrNull(const QByteArray& text) {
    return text.isEmpty() ? nullptr : text.constData();
}
} // namespace

cFileDlg::cFileDlg(std::function<QString()> saveDirectory)
    : saveDirectory_(std::move(saveDirectory)), dlgTitle_(QStringLiteral("Flickbrook")) {
    // The owner is still -1 here, as the shell is asked before anyone could set it.
    initDirectory_ = SpecialFolderPath(CSIDL_PERSONAL);
}

bool cFileDlg::VBGetOpenFileName(QString& path, QString& title) {
    return ShowDialog(Dialog::Open, path, title);
}

bool cFileDlg::VBGetOpenFileNamePreview(QString& path, QString& title) {
    return ShowDialog(Dialog::OpenPreview, path, title);
}

bool cFileDlg::VBGetSaveFileName(QString& path, QString& title) {
    return ShowDialog(Dialog::Save, path, title);
}

// Carries the properties into the dialog's record, runs the dialog, and reads the answer back from
// the same record and buffers into the arguments and properties.
bool cFileDlg::ShowDialog(Dialog dialog, QString& path, QString& title) {
    const bool save = dialog == Dialog::Save;
    // The hook and template bits are masked out because the record built below is given neither a
    // hook nor a template.
    const auto callerFlags = static_cast<uint32_t>(flags_) & ~(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE);
    uint32_t flagsWord = 0;
    // The properties only add bits: one already present in flags_ goes through even when its
    // property is false. The save dialog ignores the read-only, multiple selection and must-exist
    // properties and always hides the read-only box.
    if (save) {
        if (overwritePrompt_) flagsWord |= OFN_OVERWRITEPROMPT;
        flagsWord |= callerFlags | OFN_HIDEREADONLY;
    } else {
        if (fileMustExist_) flagsWord |= OFN_FILEMUSTEXIST;
        if (multiSelect_) flagsWord |= OFN_ALLOWMULTISELECT;
        if (hideReadOnly_) flagsWord |= OFN_HIDEREADONLY;
        if (readOnly_) flagsWord |= OFN_READONLY;
        flagsWord |= callerFlags;
    }

    // This conversion and the two paddings can raise an error; they run before any property or
    // argument is changed, so the object is then left as it was.
    const QString convertedFilter = ConvertFilter(filter_);
    QByteArray fileBuffer = PaddedBuffer(path, FileBufferChars);
    QByteArray titleBuffer = PaddedBuffer(title, TitleBufferChars);
    const QByteArray filterText = convertedFilter.toUtf8();
    // The texts are kept in named locals because the record holds bare pointers into them until
    // the dialog returns. The save folder is asked for anew on each call.
    const QByteArray initialFolder =
        (save ? (saveDirectory_ ? saveDirectory_() : QString()) : initDirectory_).toUtf8();
    const QByteArray dialogTitle = dlgTitle_.toUtf8();
    const QByteArray defaultExt = defaultExt_.toUtf8();

    OPENFILENAME ofn;
    ofn.lStructSize = OpenFileNameRecordSize;
    // The class marks "no owner" with -1, the record with 0.
    ofn.hwndOwner = ownerHwnd_ == -1 ? 0 : ownerHwnd_;
    ofn.lpstrFilter = filterText.constData();
    ofn.nFilterIndex = static_cast<uint32_t>(filterIndex_);
    ofn.lpstrFile = fileBuffer.data();
    // The size in bytes, which exceeds the character limit when the proposed path is not plain
    // ASCII.
    ofn.nMaxFile = static_cast<uint32_t>(fileBuffer.size());
    ofn.lpstrFileTitle = titleBuffer.data();
    ofn.nMaxFileTitle = static_cast<uint32_t>(titleBuffer.size());
    ofn.lpstrInitialDir = OrNull(initialFolder);
    ofn.lpstrTitle = OrNull(dialogTitle);
    ofn.Flags = flagsWord;
    ofn.lpstrDefExt = OrNull(defaultExt);

    int32_t confirmed = 0;
    switch (dialog) {
    case Dialog::Open:
        confirmed = GetOpenFileNameA(&ofn);
        break;
    case Dialog::OpenPreview:
        confirmed = GetOpenFileNamePreviewA(&ofn);
        break;
    case Dialog::Save:
        confirmed = GetSaveFileNameA(&ofn);
        break;
    }

    // Filter, flags and filter index are cleared as well, so a caller must set them again before
    // the next dialog. The initial folder and the read-only state survive.
    if (confirmed == 0) {
        path = QString(QChar(0));
        title = QString(QChar(0));
        filter_ = QString(QChar(0));
        flags_ = 0;
        filterIndex_ = save ? 0 : -1;
        return false;
    }
    // With a multiple selection this is the folder only: the names after it are not split out.
    path = TextUpToNul(fileBuffer);
    title = TextUpToNul(titleBuffer);
    flags_ = static_cast<int32_t>(ofn.Flags);
    filterIndex_ = static_cast<int32_t>(ofn.nFilterIndex);
    // Looks up the new index in the list the dialog was given. For "AVI|*.avi|All|*.*" and index 2
    // this is "All", NUL, "*.*"; index 0 gives an empty filter.
    filter_ = FilterByIndex(convertedFilter, filterIndex_);
    if (!save && (ofn.Flags & OFN_READONLY)) readOnly_ = true;
    initDirectory_ = path;
    return true;
}

bool cFileDlg::ExistFile(const QString& path) const {
    // A C string ends at its first NUL, so a path with one inside would be tested as a shorter,
    // different name. The single NUL left by a cancelled dialog is answered with false here.
    return !path.contains(QChar(0)) && KindAt(path) == FileKind::File;
}

QString cFileDlg::VBGetFileTitle(const QString& path) const {
    if (path.contains(QChar(0))) return {};
    char buffer[FileBufferChars] = {};
    // Zero means success for this call.
    if (GetFileTitleA(path.toUtf8().constData(), buffer, sizeof buffer) != 0) return {};
    return QString::fromUtf8(buffer);
}

QString cFileDlg::SpecialFolderPath(int32_t csidl) const {
    ItemIdList list = nullptr;
    // Zero is success here, but failure for SHGetPathFromIDListA below; the two tests are not
    // interchangeable.
    if (SHGetSpecialFolderLocation(ownerHwnd_, csidl, &list) != 0) return {};
    // Released on every way out, also when the path cannot be had.
    const std::unique_ptr<ItemIdListData, void (*)(ItemIdList)> owned(list, CoTaskMemFree);
    char buffer[ShellPathBufferSize] = {};
    if (SHGetPathFromIDListA(list, buffer) == 0) return {};
    return QString::fromUtf8(buffer);
}
