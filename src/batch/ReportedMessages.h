// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/ProgressReport.h"
#include "platform/DesktopServices.h"

// Message boxes of a movie made without a window: each text becomes a problem line of the report,
// answered at once with OK (or No for a question, which changes nothing).
class ReportedMessages : public IMessageBox {
public:
    explicit ReportedMessages(ProgressReport& report) : report_(report) {}
    MsgAnswer Show(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override;

private:
    ProgressReport& report_;
};
