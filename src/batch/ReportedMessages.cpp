// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/ReportedMessages.h"

MsgAnswer ReportedMessages::Show(const QString& text, MsgButtons buttons, MsgIcon, const QString&) {
    // The text comes from outside (a file name): one line, however it is made.
    QString line = text;
    line.replace('\n', ' ').replace('\r', ' ');
    report_.Problem(line);
    return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
}
