// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/fMain.h"

#include <QString>

// Carries out the armed rule after a step has failed: returning lets the handler go on, throwing
// unwinds it. EndProgramAfterShutDown always leaves by an exception, so the switch is not reached
// after it.
void fMain::OnStepFailed(ErrorRule rule, int number) {
    if (number == ErrNo::InvalidCall && rule != ErrorRule::ReportAndGoOn) EndProgramAfterShutDown();
    switch (rule) {
    case ErrorRule::FlagAndGoOn: ErrorFlag = true; break;
    case ErrorRule::GoOnSilently: break;
    case ErrorRule::ReportAndGoOn:
        if (number != ErrNo::NotAPicture) MsgBox(QStringLiteral("Error %1 in the listbox").arg(number));
        break;
    case ErrorRule::AbandonCommand:
        if (number != ErrNo::NotAPicture) throw AbandonCommand{number};
        break;
    }
}

void fMain::EndProgramAfterShutDown() {
    // Ending must not depend on the clean-up succeeding.
    try {
        ShutDown();
    } catch (...) {
    }
    ended_ = true;
    services_.programEnd.EndNow();
    // Even if EndNow returns, the handler does not run on.
    throw ProgramEnding{};
}
