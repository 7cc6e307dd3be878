// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>

// The window's icon: a film frame with a rising sun, drawn at 48, 32 and 16 pixels.
QIcon AppIcon();
// The same drawing at any size (the installed icons are made from it). Needs no application object.
QImage AppIconImage(int size);
