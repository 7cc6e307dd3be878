// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestJpeg.h"
#include "support/WindowFixture.h"

#include "window/CheckList.h"
#include "window/FolderList.h"
#include "window/PreviewScrollBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>

namespace {
using BigFolderTest = WindowFixture;

// A folder of 40,000 pictures (more than the list can hold), made for this test and removed with
// its temporary root afterwards.
TEST_F(BigFolderTest, FortyThousandPicturesStayWithinTheListLimit) {
    // Above CheckList::MaxEntries, so the number of pictures found and the number listed can be
    // told apart.
    constexpr int pictures = 40000;
    const QString folder = MakeFolder("big");
    const QByteArray jpeg = MakeTestJpeg(8, 8, 1, 50);
    for (int i = 0; i < pictures; ++i) {
        // Five digits with leading zeros make name order the same as number order, so
        // PictureFiles[i] is the picture numbered i. The checks on the last file names below
        // depend on this.
        QFile f(folder + QStringLiteral("/IMG_%1.jpg").arg(i, 5, 10, QChar('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jpeg);
    }
    fMain& w = Start();
    w.Dirlist->SetPath(folder);
    EXPECT_EQ(w.PictureCount, pictures);
    EXPECT_EQ(w.lblPreview->text(), "Preview, 40000 pictures in this folder");
    // Before loading, all 40000 pictures are counted, but the scroller already ends at 32766, the
    // last index the list can have.
    EXPECT_EQ(w.HScroll1->Max(), CheckList::MaxEntries - 1);
    EXPECT_EQ(w.lblStatus->text(), "Only the first 32767 pictures of this folder can be loaded");
    EXPECT_EQ(w.PictureFiles[pictures - 1], folder + "/IMG_39999.jpg");

    w.chkErrorChecking->setChecked(false);
    w.cmdFileOpen_Click();
    ASSERT_EQ(w.lstDIBList->ListCount(), CheckList::MaxEntries);
    EXPECT_EQ(w.lblStatus->text(), "Files loaded: only the first 32767 pictures of this folder");
    EXPECT_EQ(w.PictureFiles[CheckList::MaxEntries - 1], folder + "/IMG_32766.jpg");
    // This slot held a picture before the load; loading cuts the file names off where the list
    // ends.
    EXPECT_EQ(w.PictureFiles[CheckList::MaxEntries], "");
    EXPECT_EQ(w.HScroll1->Max(), CheckList::MaxEntries - 1);
    EXPECT_TRUE(w.ListLoaded);

    // Marking reaches the last entry and no further.
    w.cmdUnMarkAll_Click();
    EXPECT_FALSE(w.lstDIBList->Selected(CheckList::MaxEntries - 1));
    w.cmbEveryNth->setCurrentText("2");
    w.cmdMarkEveryNth_Click();
    EXPECT_TRUE(w.lstDIBList->Selected(CheckList::MaxEntries - 1)); // 32766 is even
    EXPECT_FALSE(w.lstDIBList->Selected(CheckList::MaxEntries - 2));
    // One answer for each click below. Ranges count pictures from 1, so 32760-32767 covers indices
    // 32759 to 32766, while 40000 lies beyond the 32767 entries.
    inputs.answers = {"32760-32767", "1-40000"};
    messages.answers = {MsgAnswer::No};
    w.cmdMarkRange_Click();
    // The step of 2 had marked this entry; the range answered with No leaves it unmarked.
    EXPECT_FALSE(w.lstDIBList->Selected(CheckList::MaxEntries - 1));
    w.cmdMarkRange_Click();
    ASSERT_FALSE(messages.shown.empty());
    // Only the newest message counts here, whatever the earlier commands showed.
    EXPECT_EQ(messages.shown.back().text,
              "Argument 2 is greater then the number of pictures in the listbox, the correct format is something "
              "like 1-10");
    w.HScroll1->SetValue(CheckList::MaxEntries - 1);
    // Moving the scroller to its end takes the list's current entry along to the last index.
    EXPECT_EQ(w.lstDIBList->ListIndex(), CheckList::MaxEntries - 1);
    EXPECT_FALSE(w.Ended());
}
} // namespace
