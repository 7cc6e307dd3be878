// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the list in the order the pictures were taken.
#include "marking/LoadedListFixture.h"
#include "support/TestJpeg.h"
#include "support/TimedFolder.h"
#include "support/YieldTicker.h"

#include "window/CheckList.h"
#include "window/PreviewImage.h"
#include "window/PreviewScrollBar.h"

#include <QCheckBox>
#include <QLabel>

namespace {
using FileOpenOrderTest = LoadedListFixture;

QStringList Entries(fMain& w) {
    QStringList texts;
    for (int i = 0; i < w.lstDIBList->ListCount(); ++i)
        texts << w.lstDIBList->item(i)->text();
    return texts;
}

QStringList Slots(fMain& w, int count) {
    return QStringList(w.PictureFiles.begin(), w.PictureFiles.begin() + count);
}

TEST_F(FileOpenOrderTest, TheListStandsInTheOrderThePicturesWereTakenWithOrWithoutChecking) {
    const TimedFolder folder = WriteTimedFolder(MakeFolder("timed"));
    fMain& w = Start();
    ShowFolder(Root() + "/timed");
    // The census previews the first picture of the folder by name, as always.
    EXPECT_TRUE(PreviewShows(folder.nameOrder[0]));

    // The load runs its steps as ever, entries coming in by name with their captions; the list is
    // ordered once they are all in.
    QStringList captions, entriesSeen;
    QObject::connect(w.HScroll1, &QScrollBar::rangeChanged, w.HScroll1, [&] {
        captions << w.lblPreview->text();
        entriesSeen << w.lstDIBList->item(w.lstDIBList->ListCount() - 1)->text();
    });
    for (bool checking : {true, false}) {
        SCOPED_TRACE(checking ? "checking" : "not checking");
        w.chkErrorChecking->setChecked(checking);
        w.chkCaptureOrder->setChecked(true);
        captions.clear();
        entriesSeen.clear();
        w.cmdFileOpen_Click();
        QStringList expectedCaptions;
        for (int i = 0; i < folder.nameOrder.size(); ++i)
            expectedCaptions
                << QString(checking ? "Loading and validating picture %1" : "Loading picture %1").arg(i);
        EXPECT_EQ(captions, expectedCaptions);
        EXPECT_EQ(entriesSeen, folder.nameOrder);
        EXPECT_EQ(Entries(w), folder.takenOrder);
        EXPECT_EQ(Slots(w, static_cast<int>(folder.takenOrder.size()) + 1),
                  folder.takenOrder + QStringList{""});
        EXPECT_EQ(Marks(), QString(folder.takenOrder.size(), '1'));
        EXPECT_EQ(w.lblStatus->text(), "2 pictures have no capture time; they follow in name order");
        EXPECT_TRUE(PreviewShows(folder.takenOrder[0]));
        EXPECT_EQ(Focus(), 0);
        EXPECT_EQ(Scroller(), 0);
        EXPECT_FALSE(w.Busy);
        EXPECT_TRUE(w.ListLoaded);
        ExpectListSettled();

        // Off again, the same folder loads by name.
        w.chkCaptureOrder->setChecked(false);
        w.cmdFileOpen_Click();
        EXPECT_EQ(Entries(w), folder.nameOrder);
        EXPECT_EQ(w.lblStatus->text(), "Files loaded");
    }
}

TEST_F(FileOpenOrderTest, EveryPictureWithATimeSaysNothingAndAMarkChangedWhileLoadingStaysWithItsPicture) {
    const QString folder = MakeFolder("counter");
    // Names 1..6, taken in the order 4, 5, 6, 1, 2, 3 (a counter that rolled over).
    QStringList byTime;
    for (int i = 1; i <= 6; ++i) {
        const int minute = i >= 4 ? i - 4 : i + 2;
        const QByteArray clock =
            QStringLiteral("2024:06:01 12:%1:00").arg(minute, 2, 10, QChar('0')).toLatin1();
        WriteTestJpegWithExif(folder + QStringLiteral("/IMG_%1.jpg").arg(i), TakenAt(clock.constData()), i);
    }
    for (int i : {4, 5, 6, 1, 2, 3})
        byTime << folder + QStringLiteral("/IMG_%1.jpg").arg(i);
    fMain& w = Start();
    ShowFolder(folder);
    w.chkErrorChecking->setChecked(false);
    w.chkCaptureOrder->setChecked(true);
    // While the list still grows in name order, the user unmarks IMG_2 (entry 1).
    YieldTicker ticker([&](int) {
        if (w.lstDIBList->ListCount() == 3 && w.lstDIBList->Selected(1)) w.lstDIBList->SetSelected(1, false);
    });
    w.cmdFileOpen_Click();
    ticker.Stop();
    EXPECT_EQ(Entries(w), byTime);
    EXPECT_EQ(Marks(), "111101");
    EXPECT_EQ(w.lblStatus->text(), "Files loaded");
}
} // namespace
