// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/RuntimeError.h"

// The error rules a handler can arm. A guarded step that raises a run-time error is handed to the
// rule, which decides how the handler goes on:
//  - FlagAndGoOn: raise ErrorFlag and go on with the next step (start-up, census, list loading);
//  - GoOnSilently: go on with the next step (the preview scroller);
//  - ReportAndGoOn: 481 goes on silently, any other error shows "Error <n> in the listbox" first;
//  - AbandonCommand: 481 goes on with the next step, any other error throws AbandonCommand, which
//    the command catches to run its common end.
// Error 5 (invalid procedure call) under every rule but ReportAndGoOn runs ShutDown and ends the
// program at once; the handler is unwound with ProgramEnding.
enum class ErrorRule { FlagAndGoOn, GoOnSilently, ReportAndGoOn, AbandonCommand };

struct AbandonCommand {
    int number;
};

struct ProgramEnding {};
