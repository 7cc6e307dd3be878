// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/fMain.h"

#include "marking/EveryNthStep.h"
#include "window/CheckList.h"

#include <QComboBox>

void fMain::cmdMarkEveryNth_Click() {
    if (const std::optional<int16_t> step = EveryNthStep(cmbEveryNth->currentText())) {
        EveryNth = *step;
    } else {
        MsgBox(QStringLiteral("There is not a valid value for every Nth Frame, defaulting to 1"));
        EveryNth = 1;
        cmbEveryNth->setCurrentIndex(0);
    }
    // Entries 0, N, 2N, ... end up marked and all others unmarked, whatever they were before.
    const int count = lstDIBList->ListCount();
    for (FrameIndex = 0; FrameIndex < count; ++FrameIndex)
        lstDIBList->SetSelected(FrameIndex, MarkedByEveryNth(FrameIndex, EveryNth));
}
