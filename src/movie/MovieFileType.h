// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/MovieContainer.h"

#include <QString>
#include <optional>

// The movie file types by their names: a name ending in ".avi" is an AVI movie, one ending in
// ".mp4" an MP4 movie, in any letter case; another name says nothing.
std::optional<vfw::MovieContainer> ContainerOfName(const QString& path);

// "AVI" or "MP4", for the texts that name the type.
QString ContainerName(vfw::MovieContainer container);
