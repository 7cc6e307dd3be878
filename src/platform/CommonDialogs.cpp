// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CommonDialogs.h"

#include "platform/FileDialogService.h"
#include "platform/QtFileDialogs.h"

#include <QByteArray>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <string_view>

namespace {
QString Text(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

// description NUL pattern NUL ... NUL: an empty description or pattern ends the list, as in the
// classic format, so a trailing lone description is dropped.
void ReadFilter(const char* filter, QStringList& descriptions, QStringList& patterns) {
    if (!filter) return;
    const char* at = filter;
    // For "Movies", NUL, "*.avi", NUL, NUL one round stores the pair and leaves the pointer on the
    // last NUL, which stops the loop. Nothing else bounds the scan, so the caller's list must end
    // that way.
    while (*at) {
        const char* description = at;
        at += std::strlen(at) + 1;
        if (!*at) break;
        const char* pattern = at;
        at += std::strlen(at) + 1;
        descriptions << QString::fromUtf8(description);
        patterns << QString::fromUtf8(pattern);
    }
}

QString NameOf(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The extension starts at the last dot that is not the name's first character; -1 for none.
qsizetype ExtensionDot(const QString& name) {
    // "clip.avi" gives 4, while ".profile" has its dot at 0 and counts as having no extension.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? dot : -1;
}

// Done here rather than in each dialog service, so a scripted dialog gets what the real one does.
QString WithDefaultExtension(const QString& path, const QString& defaultExt) {
    const QString name = NameOf(path);
    // With "avi" as default, "clip" becomes "clip.avi"; "clip.mov" stays, and so does "clip.",
    // whose final dot already counts.
    if (defaultExt.isEmpty() || name.isEmpty() || ExtensionDot(name) >= 0) return path;
    return path + u'.' + defaultExt;
}

// The ending a name typed without one gets: with a default extension asked for, the chosen type's
// when its pattern is a single ending ("*.mp4"), as the platform's dialog does, else the default.
QString EndingFor(const FileDialogRequest& request, int filterIndex) {
    if (request.defaultExt.isEmpty() || filterIndex < 1 || filterIndex > request.filterPatterns.size())
        return request.defaultExt;
    const QString ending = SingleEnding(request.filterPatterns[filterIndex - 1]);
    return ending.isEmpty() ? request.defaultExt : ending;
}

// The record's offset fields are 16 bits wide, so a larger offset is held at 65535 instead of
// wrapping round.
uint16_t Offset16(qsizetype offset) {
    return static_cast<uint16_t>(std::min<qsizetype>(offset, 0xFFFF));
}

// Both offsets count UTF-8 bytes within bytes, not characters.
struct FileBufferAnswer {
    QByteArray bytes; // what goes into lpstrFile, terminators included
    QByteArray title; // what goes into lpstrFileTitle, terminator included
    uint16_t fileOffset = 0;
    uint16_t extensionOffset = 0;
};

FileBufferAnswer ComposeAnswer(const QString& path, const QStringList& otherPaths, bool multiSelect) {
    FileBufferAnswer out;
    const QString name = NameOf(path);
    out.title = name.toUtf8();
    out.title.append('\0');
    if (multiSelect && !otherPaths.isEmpty()) {
        // folder NUL name NUL name ... NUL NUL, as a multiple selection comes back classically.
        out.bytes = QFileInfo(path).path().toUtf8();
        out.bytes.append('\0');
        // The folder "/a" and its NUL take 3 bytes, so the offset is 3, where the first name
        // begins. The extension offset stays 0 for a multiple selection.
        out.fileOffset = Offset16(out.bytes.size());
        for (const QString& each : QStringList{path} + otherPaths) {
            out.bytes.append(NameOf(each).toUtf8());
            out.bytes.append('\0');
        }
        out.bytes.append('\0');
        return out;
    }
    out.bytes = path.toUtf8();
    // Sizes are taken after conversion because a character may need several bytes: in "/a/é.jpg"
    // the name starts at 3 and the extension at 6.
    const qsizetype nameStart = out.bytes.size() - name.toUtf8().size();
    out.fileOffset = Offset16(nameStart);
    const qsizetype dot = ExtensionDot(name);
    if (dot < 0)
        out.extensionOffset = Offset16(out.bytes.size()); // the terminating NUL
    else if (dot == name.size() - 1)
        out.extensionOffset = 0;
    else
        out.extensionOffset = Offset16(nameStart + name.left(dot + 1).toUtf8().size());
    out.bytes.append('\0');
    return out;
}

int32_t RunFileDialog(OPENFILENAME* ofn, FileDialogRequest::Kind kind) {
    if (!ofn || ofn->lStructSize != OpenFileNameRecordSize || !ofn->lpstrFile || ofn->nMaxFile == 0) return 0;

    FileDialogRequest request;
    request.kind = kind;
    request.title = Text(ofn->lpstrTitle);
    if (request.title.isEmpty())
        request.title =
            kind == FileDialogRequest::Kind::Save ? QStringLiteral("Save As") : QStringLiteral("Open");
    request.initialFolder = Text(ofn->lpstrInitialDir);
    request.fileName =
        QString::fromUtf8(ofn->lpstrFile, static_cast<qsizetype>(strnlen(ofn->lpstrFile, ofn->nMaxFile)));
    request.defaultExt = Text(ofn->lpstrDefExt);
    while (request.defaultExt.startsWith(u'.'))
        request.defaultExt.remove(0, 1);
    ReadFilter(ofn->lpstrFilter, request.filterDescriptions, request.filterPatterns);
    request.filterIndex = static_cast<int>(std::min<uint32_t>(ofn->nFilterIndex, 0x7FFFFFFF));
    request.flags = ofn->Flags;

    IFileDialogs* dialogs = nullptr;
    if (const OwnerWindow* owner = FindOwnerWindow(ofn->hwndOwner)) dialogs = owner->fileDialogs;
    QtFileDialogs realDialogs;
    if (!dialogs) dialogs = &realDialogs;

    FileDialogAnswer answer;
    if (!dialogs->Run(request, answer) || answer.path.isEmpty()) return 0;

    const QString path = WithDefaultExtension(answer.path, EndingFor(request, answer.filterIndex));
    const bool multiSelect = (ofn->Flags & OFN_ALLOWMULTISELECT) != 0;
    const FileBufferAnswer composed = ComposeAnswer(path, answer.otherPaths, multiSelect);
    // Like the classic call, an answer that does not fit is a failure, and nothing is written.
    if (static_cast<uint64_t>(composed.bytes.size()) > ofn->nMaxFile) return 0;
    const bool wantsTitle = ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0;
    if (wantsTitle && static_cast<uint64_t>(composed.title.size()) > ofn->nMaxFileTitle) return 0;

    std::memcpy(ofn->lpstrFile, composed.bytes.constData(), static_cast<size_t>(composed.bytes.size()));
    if (wantsTitle)
        std::memcpy(ofn->lpstrFileTitle, composed.title.constData(),
                    static_cast<size_t>(composed.title.size()));
    ofn->nFileOffset = composed.fileOffset;
    ofn->nFileExtension = composed.extensionOffset;
    ofn->nFilterIndex = static_cast<uint32_t>(std::max(answer.filterIndex, 1));

    uint32_t flags = ofn->Flags & ~(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
    if (answer.readOnly) flags |= OFN_READONLY;
    if (!request.defaultExt.isEmpty()) {
        const QString name = NameOf(path);
        const qsizetype dot = ExtensionDot(name);
        const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
        if (extension.compare(request.defaultExt, Qt::CaseInsensitive) != 0) flags |= OFN_EXTENSIONDIFFERENT;
    }
    ofn->Flags = flags;
    return 1;
}
} // namespace

int32_t GetOpenFileNameA(OPENFILENAME* ofn) {
    return RunFileDialog(ofn, FileDialogRequest::Kind::Open);
}

int32_t GetOpenFileNamePreviewA(OPENFILENAME* ofn) {
    return RunFileDialog(ofn, FileDialogRequest::Kind::OpenPreview);
}

int32_t GetSaveFileNameA(OPENFILENAME* ofn) {
    return RunFileDialog(ofn, FileDialogRequest::Kind::Save);
}

int16_t GetFileTitleA(const char* path, char* buf, uint16_t size) {
    if (!path) return -1;
    const std::string_view whole(path);
    const size_t slash = whole.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? whole : whole.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return -1;
    // A null buffer works as a size query: "clip.avi" returns 9. The cap at 32767 keeps the result
    // from turning negative, which would read as a bad path.
    if (!buf || name.size() + 1 > size)
        return static_cast<int16_t>(std::min<size_t>(name.size() + 1, 0x7FFF));
    std::memcpy(buf, name.data(), name.size());
    buf[name.size()] = '\0';
    return 0;
}
