// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/PictureSurface.h"

// Keeps the surface from ever taking the keyboard focus.
PictureSurface::PictureSurface(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }
