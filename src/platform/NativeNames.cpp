// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NativeNames.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// An undecodable byte is added to this base: 0xE9 becomes U+DCE9. Bytes below 0x80 are valid on
// their own, so NameFromNative only produces values from U+DC80 up.
constexpr char16_t EscapedByteBase = 0xDC00;

// The length of the valid UTF-8 sequence at `at`, 0 when none starts there.
qsizetype ValidSequence(QByteArrayView bytes, qsizetype at) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could compare as negative.
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    qsizetype length = 0;
    char32_t least = 0;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII; 0x80 to
    // 0xBF are continuation bytes and cannot lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > bytes.size()) return 0;
    // Keeps the payload bits of the lead byte: the mask is 0x1F for length 2, 0x0F for 3 and 0x07
    // for 4.
    char32_t code = lead & (0x7F >> length);
    for (qsizetype i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and what lies beyond Unicode are not valid UTF-8.
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}
} // namespace

QString NameFromNative(QByteArrayView bytes) {
    QString name;
    // Enough for any input, since no byte yields more than one UTF-16 unit; a four-byte sequence
    // becomes two.
    name.reserve(bytes.size());
    // Valid runs are converted whole: a folder of many names is listed by this.
    qsizetype runStart = 0;
    const auto flush = [&](qsizetype end) {
        if (end > runStart) name += QString::fromUtf8(bytes.sliced(runStart, end - runStart));
    };
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = ValidSequence(bytes, at);
        if (length == 0) {
            flush(at);
            name += QChar(static_cast<char16_t>(EscapedByteBase + static_cast<unsigned char>(bytes[at])));
            // Only one byte is skipped, so the bytes after it are tested afresh. In "caf\xe9.avi"
            // the run "caf" is flushed, 0xE9 is escaped, and a new run starts at ".avi".
            runStart = ++at;
        } else {
            at += length;
        }
    }
    // The last run has no bad byte after it to trigger its conversion.
    flush(bytes.size());
    return name;
}

QByteArray NativeName(const QString& name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype runStart = 0;
    const auto flush = [&](qsizetype end) {
        if (end > runStart) bytes += QStringView(name).sliced(runStart, end - runStart).toUtf8();
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        if (unit >= EscapedByteBase + 0x80 && unit <= EscapedByteBase + 0xFF) {
            flush(i);
            bytes += static_cast<char>(unit - EscapedByteBase);
            runStart = i + 1;
        }
    }
    flush(name.size());
    return bytes;
}

FileKind KindAt(const QString& path) {
    struct stat st {};
    // Any failure of stat counts as Missing, including a parent folder that may not be searched.
    if (path.isEmpty() || stat(NativeName(path).constData(), &st) != 0) return FileKind::Missing;
    if (S_ISDIR(st.st_mode)) return FileKind::Folder;
    return S_ISREG(st.st_mode) ? FileKind::File : FileKind::Other;
}

bool MayOpenFolder(const QString& path) {
    // On a folder, read permission allows listing and execute permission allows reaching its
    // entries. Only permissions are tested, not whether the path is a folder.
    return access(NativeName(path).constData(), R_OK | X_OK) == 0;
}

QString CurrentFolder() {
    char folder[PATH_MAX];
    // getcwd fails when the folder has been removed or its path does not fit the buffer; the root
    // then stands in.
    return getcwd(folder, sizeof folder) != nullptr ? NameFromNative(folder) : QStringLiteral("/");
}

std::optional<QString> PathFromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    // A variable that is set but empty gives an empty string, which callers can tell from an unset
    // one.
    if (value == nullptr) return std::nullopt;
    return NameFromNative(QByteArrayView(value));
}
