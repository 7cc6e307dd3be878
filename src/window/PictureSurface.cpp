#include "window/PictureSurface.h"

PictureSurface::PictureSurface(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void PictureSurface::LoadPicture(const QString& path) { LoadPictureForSaving(path, picture_); }

void PictureSurface::SavePicture(const QString& path) const { SavePictureAsBitmap(picture_, path); }
