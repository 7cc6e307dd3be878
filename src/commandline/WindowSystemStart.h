// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <functional>

// What the program says, and the status it ends with, when the window system cannot start.
struct NoWindowSystem {
    QByteArray message;
    int exitStatus;
};

// Starts the window system (constructs the QApplication) in `start`. A display that is named but
// cannot be reached makes Qt give up with a fatal message and abort, core dump and all; here the
// program instead writes `fallback.message` to standard error and ends with its status. Qt's
// warnings on the way are held back until the start has succeeded, so a failed start says only
// what the program has to say.
void StartWindowSystem(const std::function<void()>& start, const NoWindowSystem& fallback);
