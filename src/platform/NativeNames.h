// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// File names as the program holds them. The file system's names are bytes, mostly UTF-8; a name
// that is not (a Latin-1 "caf\xe9.avi" from an old camera or archive) keeps its bytes through
// a QString here: each byte that is no part of valid UTF-8 becomes one of the code units U+DC80 to
// U+DCFF, which valid UTF-8 never decodes to, and back. Qt's own conversion would make it U+FFFD
// and lead to another name. Shown on the screen such a byte is a replacement sign; written to a
// terminal it is the byte again.
QString NameFromNative(QByteArrayView bytes);
QByteArray NativeName(const QString& name);
// The path an environment variable names (TEMP, TMPDIR), its bytes kept; nothing when unset.
std::optional<QString> PathFromEnvironment(const char* variable);

// What a path names, links followed.
enum class FileKind { Missing, Folder, File, Other };
FileKind KindAt(const QString& path);
// The folder may be listed and entered.
bool MayOpenFolder(const QString& path);
// The process's current folder.
QString CurrentFolder();
