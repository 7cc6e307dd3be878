// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <vector>

// Where a movie made from the command line may be written. The pictures are never written: the
// movie may not take a picture's name, nor be a picture under another name or through a link.

// Why no movie (or the file named `what`) may be written at `path` (absolute), empty when one may.
// A link is followed to the name the file would take, which is judged (even where nothing is yet).
// An existing file is replaced only with `overwrite`, and only a regular file is.
QString OutputPathProblem(const QString& path, bool overwrite, const QString& what = QStringLiteral("movie"));

// The picture among `pictures` that the file at `path` is (the same file under any name, link or
// hard link); empty when it is none of them, also when no file is at `path`. `pictures` are all
// the folder's candidates, also those left out of the movie.
QString PictureAtOutput(const QString& path, const std::vector<QString>& pictures);
