// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/fMain.h"

#include "marking/PreviewLabel.h"
#include "window/CheckList.h"
#include "window/KeyCodes.h"
#include "window/PreviewImage.h"
#include "window/PreviewScrollBar.h"

#include <QLabel>

namespace {
// The preview and the scroller follow the list's focused entry. Moving the scroller runs its
// change handling, which shows the picture again with the numbered label.
void FollowFocusedEntry(fMain& w) {
    const auto rule = ErrorRule::ReportAndGoOn;
    // While a load is still adding its first entries no entry may be focused yet; there is
    // nothing to follow then, and no index to hand to the scroller.
    if (w.lstDIBList->ListCount() == 0 || w.lstDIBList->ListIndex() < 0) return;
    w.Guard(rule, [&] { w.imgPreview->SetPicture(w.LoadPreviewPicture(w.lstDIBList->Text())); });
    w.Guard(rule, [&] { w.imgPreview->Refresh(); });
    w.Guard(rule, [&] { w.HScroll1->SetValue(w.lstDIBList->ListIndex()); });
}

void SetAllMarks(fMain& w, bool marked) {
    // Counts and indexes of the list are 16-bit.
    const int16_t last = static_cast<int16_t>(w.lstDIBList->ListCount() - 1);
    for (w.FrameIndex = 0; w.FrameIndex <= last; ++w.FrameIndex)
        w.lstDIBList->SetSelected(w.FrameIndex, marked);
}
} // namespace

// The list has already toggled the mark on Space, so the label states the new mark.
void fMain::lstDIBList_KeyUp(int keyCode, int) {
    if (keyCode == KeyCode::Return) {
        TogglePlayback();
        return;
    }
    if (keyCode == KeyCode::Space && lstDIBList->ListCount() > 0)
        ShowMarkInLabel(lblPreview, lstDIBList->Selected(HScroll1->Value()));
    FollowFocusedEntry(*this);
}

// The label is left alone: a click on the check box of the picture on show does not move the
// scroller, so the label keeps its text until the preview next moves.
void fMain::lstDIBList_MouseUp(int, int, int, int) {
    FollowFocusedEntry(*this);
}

void fMain::cmdMarkAll_Click() {
    SetAllMarks(*this, true);
}

void fMain::cmdUnMarkAll_Click() {
    SetAllMarks(*this, false);
}
