// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/fMain.h"

#include "folder/PictureNames.h"
#include "platform/DirListing.h"
#include "pictures/PreviewPictures.h"
#include "window/CheckList.h"
#include "window/FolderList.h"
#include "window/LeftOutTip.h"
#include "window/PreviewImage.h"
#include "window/PreviewScrollBar.h"

#include <QLabel>
#include <QPushButton>

namespace {
// Counts the pictures of the folder Dirlist shows, records their paths and sets the window's
// labels, scroller and buttons to match. A single pass over the shared directory listing does all
// of it: names are judged by their ending, and files are decoded only until one gives a preview.
// PictureCount and PictureFiles advance together, and raising ListGeneration first makes a running
// list load give up the list.
QString CountText(int32_t count) {
    if (count == 0) return QStringLiteral("No pictures in this folder");
    return QStringLiteral("Preview, %1 %2 in this folder")
        .arg(count)
        .arg(count > 1 ? QStringLiteral("pictures") : QStringLiteral("picture"));
}
} // namespace

void fMain::Dirlist_Change() {
    ShowDriveOfFolder();
    TakeCensus(false);
}

// The census of the folder Dirlist shows: counts its pictures, records their paths, previews the
// first one that decodes. The start-up variant leaves out what only a folder change needs.
void fMain::TakeCensus(bool startUp) {
    const auto rule = ErrorRule::FlagAndGoOn;
    const bool change = !startUp;
    StopPlayback();
    // Nothing read ahead in the folder shown before is wanted any more.
    Previews().Drop();
    if (change) lstDIBList->Clear();
    FoundPicture = false;
    if (change) {
        Busy = true;
        ListLoaded = false;
        PreviewShown = false;
    }
    // A load in progress compares this number with its own after each yield and leaves once they
    // differ.
    ++ListGeneration;

    const QString folder = Dirlist->Path();
    Guard(rule, [&] { ScanEntry = Dir(folder.endsWith('/') ? folder : folder + '/', DirAttr::Normal); });
    // The folder "/" becomes "//" here and loses one slash below, while "/a" becomes "/a/".
    CurrentFolder = folder + '/';
    if (CurrentFolder.endsWith(QStringLiteral("//"))) CurrentFolder.chop(1);

    if (change) {
        // What a load of the folder shown before left out says nothing about this one.
        ShowLeftOutTip(lblStatus, {}, {});
        lblPreview->setText(CountText(0));
        imgPreview->SetPicture(QImage());
        PictureCount = 0;
        for (PictureTotal = 0; PictureTotal < PictureSlots; ++PictureTotal) PictureFiles[PictureTotal].clear();
        Guard(rule, [this] { HScroll1->SetValue(0); });
    } else {
        PreviewShown = false;
        PictureCount = 0;
        show();
    }

    if (!(change && FormLoading)) {
        // A guarded step above may have left the flag set, which would count against the first
        // picture.
        ErrorFlag = false;
        while (!ScanEntry.isEmpty()) {
            if (ScanEntry != QStringLiteral(".") && ScanEntry != QStringLiteral("..") && IsCensusPicture(ScanEntry)) {
                FoundPicture = true;
                ++PictureCount;
                lblPreview->setText(CountText(PictureCount));
                // Decoding stops after the first success, so later pictures are counted by name
                // alone. When the first of three files fails, the count goes 1, 0, 1, 2 and the
                // second file lands in slot 0.
                if (!PreviewShown) {
                    const QString path = CurrentFolder + ScanEntry;
                    Guard(rule, [&] { imgPreview->SetPicture(LoadPreviewPicture(path)); });
                    if (!ErrorFlag) {
                        lblPreview->show();
                        HScroll1->show();
                        PreviewShown = true;
                    }
                }
                if (!ErrorFlag) {
                    Guard(rule, [this] {
                        // A path past the last slot is not stored, but its picture stays counted,
                        // because the flag was tested before this step.
                        if (PictureCount - 1 >= PictureSlots) Raise(ErrNo::SubscriptOutOfRange);
                        PictureFiles[PictureCount - 1] = CurrentFolder + ScanEntry;
                    });
                } else {
                    --PictureCount;
                }
                ErrorFlag = false;
            }
            ScanEntry = Dir();
        }
        // The scroller's range is 16-bit: a bigger folder browses its first 32,767 pictures.
        if (PictureCount > 0)
            Guard(rule, [this] { HScroll1->SetMax(std::min(PictureCount, int32_t{CheckList::MaxEntries}) - 1); });
        // The text also serves as a key: only this message is cleared from the label, so another
        // status stays.
        const QString limitText = QStringLiteral("Only the first %1 pictures of this folder can be loaded")
                                      .arg(CheckList::MaxEntries);
        if (change && PictureCount > CheckList::MaxEntries)
            lblStatus->setText(limitText);
        else if (lblStatus->text() == limitText)
            lblStatus->clear();
    }

    // FoundPicture is set before the decode, so pictures that all fail still leave cmdFileOpen
    // enabled.
    if (!FoundPicture) {
        if (change) {
            for (QPushButton* b : {cmdFileOpen, cmdWriteAVI, cmdMarkAll, cmdUnMarkAll, cmdMarkRange, cmdMarkEveryNth})
                b->setEnabled(false);
            lstDIBList->Clear();
        } else {
            cmdFileOpen->setEnabled(false);
            cmdWriteAVI->setEnabled(false);
            lstDIBList->Clear();
            lblPreview->setText(CountText(0));
            lblPreview->show();
        }
    } else {
        cmdFileOpen->setEnabled(true);
    }
    // A superseded load returns with Busy still set, so the census that displaced it clears the
    // flag.
    if (change) Busy = false;
}
