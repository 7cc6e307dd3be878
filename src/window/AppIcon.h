#pragma once

#include <QIcon>

// The window's icon: a film frame with a rising sun, drawn at 48, 32 and 16 pixels.
QIcon AppIcon();
