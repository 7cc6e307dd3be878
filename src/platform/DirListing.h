// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <vector>

// The program's one shared directory enumeration and its file tests.
//
// Dir(pattern, attributes) starts a new enumeration in place of any earlier one; Dir() continues
// it. Names come without their folder; the empty string means the enumeration is exhausted.
// A pattern ending in "/" lists every entry of that folder; any other pattern names one entry
// (a test for that file or folder). Names are yielded in natural order (case-insensitive, runs of
// digits compared by value), so camera-numbered files come in shooting order.
//
// Attributes: 0 lists ordinary files only; 16 lists folders as well. A name starting with "."
// counts as hidden and is never listed; anything that is not a regular file or folder (fifo,
// socket, device, broken link) is never listed; a link counts as what it points at.
namespace DirAttr {
constexpr int Normal = 0;
constexpr int Directory = 16;
} // namespace DirAttr

// Raises a run-time error when the folder of the pattern cannot be listed.
QString Dir(const QString& pattern, int attributes);
QString Dir();
// The names Dir() will give next, in order, without moving the enumeration on.
std::vector<QString> DirRemaining();

// An ordinary file (not hidden, not a folder) of this name exists. Starts a new enumeration.
bool OrdinaryFileExists(const QString& path);
// A file or folder of this name exists. Starts a new enumeration.
bool FileOrFolderExists(const QString& path);
// Asking for the file's length succeeds (exists, is a file, can be reached).
bool FileLengthReadable(const QString& path);
// The folders in `folder` (a link to one counts), hidden ones left out, in no particular order;
// empty when it cannot be listed. Leaves the enumeration alone.
std::vector<QString> SubfolderNames(const QString& folder);
// Something has this name: a file of any kind, a folder, also a link that leads nowhere. Leaves
// the enumeration alone.
bool NameTaken(const QString& path);
// Deletes a file; raises a run-time error when it cannot be deleted.
void Kill(const QString& path);
