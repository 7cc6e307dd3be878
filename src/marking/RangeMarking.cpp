// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/fMain.h"

#include "marking/RangeReading.h"
#include "window/CheckList.h"

// Asks for a range, checks it with ReadRange and then against the list, and asks whether to mark
// or unmark before changing the entries. RangeText and RangeParts keep what was read even when the
// range is refused.
void fMain::cmdMarkRange_Click() {
    // Each fault is reported by its own message and ends the command with every mark as it was.
    const int count = lstDIBList->ListCount();
    RangeText = Services().inputBox.Ask(QStringLiteral("Give in a range of pictures (like 255-300)"),
                                        QStringLiteral("Range marking"), QStringLiteral("1-%1").arg(count));
    // An empty answer ends the command without a message and leaves RangeParts as it was.
    if (RangeText.isEmpty()) return;
    const RangeReading range = ReadRange(RangeText);
    RangeText = range.text;
    RangeParts = range.parts;
    if (range.fault != RangeFault::None) {
        MsgBox(RangeFaultMessage(range.fault));
        return;
    }
    if (range.last > lstDIBList->ListCount()) {
        MsgBox(QStringLiteral("Argument 2 is greater then the number of pictures in the listbox, the "
                              "correct format is something like 1-10"));
        return;
    }

    // An answer other than Yes unmarks the range.
    const bool mark = MsgBox(QStringLiteral("Choose Yes to Mark, choose No to Unmark"), MsgButtons::YesNo) ==
                      MsgAnswer::Yes;
    // Picture numbers start at 1 and entries at 0, so 3-5 covers entries 2 to 4.
    for (FrameIndex = range.first - 1; FrameIndex <= range.last - 1; ++FrameIndex)
        lstDIBList->SetSelected(static_cast<int16_t>(FrameIndex), mark);
}
