// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/fMain.h"

#include "folder/CaptureOrder.h"
#include "folder/GrowingList.h"
#include "folder/LeftOutPictures.h"
#include "folder/ListCandidates.h"
#include "folder/LoadReadAhead.h"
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

// Puts the entries of a complete list in the order the pictures were taken; each entry keeps its
// mark, and PictureFiles follows the list.
void PutInCaptureOrder(fMain& w, const std::vector<std::optional<CaptureTime>>& times) {
    const int count = w.lstDIBList->ListCount();
    if (static_cast<size_t>(count) != times.size()) return;
    const std::vector<int> order = CaptureTimeOrder(times, LocalUtcOffsetSeconds());
    std::vector<QString> paths(order.size());
    std::vector<bool> marks(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        paths[i] = w.PictureFiles[static_cast<size_t>(order[i])];
        marks[i] = w.lstDIBList->Selected(order[i]);
    }
    for (int i = 0; i < count; ++i) {
        if (order[static_cast<size_t>(i)] == i) continue;
        w.PictureFiles[static_cast<size_t>(i)] = paths[static_cast<size_t>(i)];
        w.lstDIBList->SetEntry(i, paths[static_cast<size_t>(i)], marks[static_cast<size_t>(i)]);
    }
}
} // namespace

// Fills the list with the folder's pictures, each marked. The load yields once per candidate; a
// folder change or another load that runs inside a yield takes the list over, and this load then
// leaves at once without touching the list again.
void fMain::cmdFileOpen_Click() {
    // A census or a movie under way owns the list and the one directory listing.
    if (Busy && LoadingGeneration != ListGeneration) return;
    StopPlayback();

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
    // Entries go into the list in name order as they are checked; once they are all in, they are put
    // in the order the pictures were taken.
    const bool byTime = chkCaptureOrder->isChecked();
    std::vector<std::optional<CaptureTime>> times;
    bool leftOut = false;
    LeftOutPictures leftOutPictures;
    {
        // The preview is not held back: with validation the user sees each picture as it is checked.
        RepaintThrottle paints{lstDIBList, HScroll1, lblPreview};
        GrowingList growing(lstDIBList);
        LoadReadAhead ahead(validate, byTime, Previews(), LoadFolder, DirEntry, imgPreview->ViewSize());
        for (QString path = candidates.Next(); !path.isEmpty(); path = candidates.Next()) {
            // The pictures beyond the list's capacity are left out.
            if (PictureCount >= MaxListPictures) {
                leftOut = true;
                break;
            }
            paints.BeforeYield();
            DoEvents();
            if (superseded()) return;
            const std::optional<CaptureTime> time = byTime ? ahead.TimeOf(path) : std::nullopt;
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
                if (byTime) times.push_back(time);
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
        if (byTime) PutInCaptureOrder(*this, times);
    }

    QStringList status;
    if (leftOut)
        status << QStringLiteral("Files loaded: only the first %1 pictures of this folder")
                      .arg(CheckList::MaxEntries);
    if (const int withoutTime = CountWithoutTime(times); withoutTime > 0)
        status << WithoutTimeText(withoutTime);
    lblStatus->setText(status.isEmpty() ? QStringLiteral("Files loaded") : status.join(QStringLiteral("; ")));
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
