// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/fMain.h"

#include "folder/GrowingList.h"
#include "folder/LeftOutPictures.h"
#include "folder/ListCandidates.h"
#include "folder/ValidationAhead.h"
#include "pictures/PictureCodec.h"
#include "window/CheckList.h"
#include "window/FolderList.h"
#include "window/LeftOutTip.h"
#include "window/LabelColour.h"
#include "window/PreviewImage.h"
#include "window/PreviewScrollBar.h"
#include "window/RepaintThrottle.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

static_assert(CheckList::MaxEntries == MaxListPictures);

namespace {
// Marks a load as the innermost one running, and hands back to the outer one however it ends.
class RunningLoad {
public:
    RunningLoad(uint32_t& running, uint32_t generation) : running_(running), outer_(running) {
        running_ = generation;
    }
    ~RunningLoad() { running_ = outer_; }
    RunningLoad(const RunningLoad&) = delete;
    RunningLoad& operator=(const RunningLoad&) = delete;

private:
    uint32_t& running_;
    uint32_t outer_;
};
} // namespace

// Fills the list with the folder's pictures, each marked. The load yields once per candidate; a
// folder change or another load that runs inside a yield takes the list over, and this load then
// leaves at once without touching the list again.
void fMain::cmdFileOpen_Click() {
    // A census or a movie under way owns the list and the one directory listing.
    if (Busy && LoadingGeneration != ListGeneration) return;

    Busy = true;
    SetTextColour(lblPreview, QColor(0, 0, 0));
    lblStatus->setText(QStringLiteral("Loading files...."));
    // A movie cannot follow a list that is still growing.
    cmdWriteAVI->setEnabled(false);
    const auto rule = ErrorRule::FlagAndGoOn;
    const uint32_t generation = ++ListGeneration;
    RunningLoad running(LoadingGeneration, generation);
    auto superseded = [&] { return ListGeneration != generation; };
    LoadStopRequested = false;

    LoadFolder = Dirlist->Path();
    lstDIBList->Clear();
    for (PictureTotal = 0; PictureTotal < PictureSlots; ++PictureTotal)
        PictureFiles[PictureTotal].clear();
    ListCandidates candidates(DirEntry, [&](const std::function<void()>& step) { return Guard(rule, step); });
    candidates.Start(LoadFolder);
    PictureCount = 0;
    Guard(rule, [this] { HScroll1->SetValue(0); });
    if (superseded()) return;

    const bool validate = chkErrorChecking->isChecked();
    bool leftOut = false;
    LeftOutPictures leftOutPictures;
    {
        // The preview is not held back: with validation the user sees each picture as it is checked.
        RepaintThrottle paints{lstDIBList, HScroll1, lblPreview};
        GrowingList growing(lstDIBList);
        const ValidationAhead ahead(validate, Previews(), LoadFolder, DirEntry, imgPreview->ViewSize());
        for (QString path = candidates.Next(); !path.isEmpty(); path = candidates.Next()) {
            // The pictures beyond the list's capacity are left out.
            if (PictureCount >= MaxListPictures) {
                leftOut = true;
                break;
            }
            paints.BeforeYield();
            DoEvents();
            if (superseded()) return;
            // Only this candidate's own decode decides; a flag left by earlier steps does not.
            const bool valid = !validate || Guard(rule, [&] {
                try {
                    imgPreview->SetPicture(LoadPreviewPicture(path));
                } catch (const RuntimeError& e) {
                    leftOutPictures.Add(path, PictureFaultText(e));
                    throw;
                }
            });
            if (valid && Guard(rule, [&] { lstDIBList->AddItem(path); })) {
                PictureFiles[PictureCount] = path;
                Guard(rule, [this] { lstDIBList->SetSelected(PictureCount, true); });
                lblPreview->setText((validate ? QStringLiteral("Loading and validating picture %1")
                                              : QStringLiteral("Loading picture %1"))
                                        .arg(PictureCount));
                ++PictureCount;
                Guard(rule, [this] { HScroll1->SetMax(PictureCount - 1); });
                Guard(rule, [this] { HScroll1->SetValue(PictureCount - 1); });
                if (superseded()) return;
            }
            ErrorFlag = false;
            // Esc: the folder ends here, with the picture in hand.
            if (LoadStopRequested) break;
        }
    }

    lblStatus->setText(leftOut ? QStringLiteral("Files loaded: only the first %1 pictures of this folder")
                                     .arg(CheckList::MaxEntries)
                               : QStringLiteral("Files loaded"));
    ShowLeftOutTip(lblStatus, QStringLiteral("Left out of the list:"), UndecodableLines(leftOutPictures));
    for (QPushButton* b : {cmdMarkAll, cmdUnMarkAll, cmdMarkRange, cmdWriteAVI, cmdMarkEveryNth})
        b->setEnabled(true);
    Guard(rule, [this] { lstDIBList->SetListIndex(0); });
    // With nothing listed the focused text is empty, which clears the preview.
    Guard(rule, [this] { imgPreview->SetPicture(LoadPreviewPicture(lstDIBList->Text())); });
    Guard(rule, [this] { HScroll1->SetValue(0); });
    if (superseded()) return;
    Busy = false;
    ListLoaded = true;
    lblPreview->setText(QStringLiteral("Press Space to UNMARK this picture (%1)").arg(HScroll1->Value() + 1));
    // A census that could decode none of the folder's pictures left the scroller hidden; a loaded
    // list must still be browsable.
    if (lstDIBList->ListCount() > 0) {
        lblPreview->show();
        HScroll1->show();
    }
    HScroll1->setFocus();
}

// Esc during a load: it stops after the picture in hand and ends as for a folder without more.
void fMain::StopListLoad() {
    if (LoadingGeneration != 0) LoadStopRequested = true;
}
