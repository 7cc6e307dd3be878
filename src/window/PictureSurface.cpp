/*
 * Keeps the widget that holds the picture from taking the focus.
 */
#include "window/PictureSurface.h"

PictureSurface::PictureSurface(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }
