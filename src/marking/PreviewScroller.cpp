// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/fMain.h"

#include "marking/PreviewLabel.h"
#include "pictures/PreviewPictures.h"
#include "window/CheckList.h"
#include "window/KeyCodes.h"
#include "window/PreviewImage.h"
#include "window/PreviewScrollBar.h"

#include <QLabel>

namespace {
// Deeper nesting shows nothing a user could see: the pictures in between are passed at once.
constexpr int MaxScrollNesting = 32;

class NestedChange {
public:
    explicit NestedChange(int& depth) : depth_(depth) { ++depth_; }
    ~NestedChange() { --depth_; }
    NestedChange(const NestedChange&) = delete;
    NestedChange& operator=(const NestedChange&) = delete;

private:
    int& depth_;
};
} // namespace

// Each change yields, and a held arrow key or a long drag over big pictures nests a change in
// every yield. The nesting is bounded: beyond MaxScrollNesting a change only notes that the value
// moved, and the innermost change running shows the newest value once more before it returns.
void fMain::HScroll1_Change() {
    // The user takes the scroller over from a playback.
    if (Playing() && !PlaybackMoving) StopPlayback();
    if (ScrollNesting >= MaxScrollNesting) {
        ScrollChangeMissed = true;
        return;
    }
    NestedChange nested(ScrollNesting);
    const uint32_t movies = MoviesBegun;
    do {
        ScrollChangeMissed = false;
        FollowScroller();
        // A movie run inside the yield has moved the scroller itself; what was passed over
        // meanwhile is not this change's to show any more.
    } while (ScrollChangeMissed && MoviesBegun == movies);
}

// Every step reads the scroller's value afresh: the yield lets further moves of the scroller run
// nested, and the focus and the label must end up describing the latest value.
void fMain::FollowScroller() {
    const auto rule = ErrorRule::GoOnSilently;
    // A playback has shown the picture already, and reads its own pictures ahead; it does not yield
    // between its pictures either.
    if (PlaybackMoving) {
        Guard(rule, [this] { lstDIBList->SetListIndex(HScroll1->Value()); });
        Guard(rule, [this] {
            const int v = HScroll1->Value();
            ShowMarkInLabel(lblPreview, lstDIBList->Selected(v), v + 1);
        });
        return;
    }
    if (!Busy) {
        Guard(rule, [this] {
            const int v = HScroll1->Value();
            if (v < 0 || v >= PictureSlots) Raise(ErrNo::SubscriptOutOfRange);
            imgPreview->SetPicture(LoadPreviewPicture(PictureFiles[v]));
        });
        // The neighbours are decoded meanwhile, so that the next step shows its picture at once.
        Guard(rule, [this] {
            Previews().ExpectAround(PictureFiles, HScroll1->Max() + 1, HScroll1->Value(), imgPreview->ViewSize());
        });
    }
    const uint32_t movies = MoviesBegun;
    DoEvents();
    // Before the list is loaded there is no entry to focus; the failure is passed over.
    Guard(rule, [this] { lstDIBList->SetListIndex(HScroll1->Value()); });
    // A movie made inside the yield ended with its own texts, which stay.
    if (ListLoaded && !Busy && MoviesBegun == movies) {
        Guard(rule, [this] {
            const int v = HScroll1->Value();
            ShowMarkInLabel(lblPreview, lstDIBList->Selected(v), v + 1);
        });
    }
}

void fMain::HScroll1_Scroll() {
    HScroll1_Change();
}

void fMain::HScroll1_KeyUp(int keyCode, int) {
    if (keyCode == KeyCode::Return) {
        TogglePlayback();
        return;
    }
    if (keyCode != KeyCode::Space || lstDIBList->ListCount() == 0) return;
    const int v = HScroll1->Value();
    const bool marked = !lstDIBList->Selected(v);
    lstDIBList->SetSelected(v, marked);
    ShowMarkInLabel(lblPreview, marked);
}
