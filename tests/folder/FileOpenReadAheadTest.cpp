// SPDX-License-Identifier: GPL-3.0-or-later
#include "marking/LoadedListFixture.h"
#include "pictures/PreviewPictures.h"
#include "support/TestJpeg.h"
#include "support/WorkerWatch.h"
#include "support/YieldTicker.h"

#include "window/CheckList.h"
#include "window/FolderList.h"
#include "window/PreviewScrollBar.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>

// With checking on, the candidates' decodes run ahead on worker threads; what the user sees must
// be what each candidate's own decode at its turn would give.
class FileOpenReadAheadTest : public LoadedListFixture {
protected:
    void SetUp() override {
        LoadedListFixture::SetUp();
        folder = MakeFolder("pictures");
        for (int i = 0; i < 8; ++i)
            AddPicture(folder, PictureName(i), 160, 120, static_cast<uint32_t>(i + 1));
        Start();
        ShowFolder(folder);
        // These tests depend on checking being on from the start, because that is what makes the
        // load read ahead.
        ASSERT_TRUE(Window().chkErrorChecking->isChecked());
    }
    QString Picture(int i) const { return folder + '/' + PictureName(i); }
    QStringList Entries() {
        QStringList texts;
        for (int i = 0; i < Window().lstDIBList->ListCount(); ++i)
            texts << Window().lstDIBList->item(i)->text();
        return texts;
    }
    QString folder;
};

TEST_F(FileOpenReadAheadTest, PicturesChangedAfterTheyWereReadAheadAreJudgedAsTheyAreNow) {
    // Damaged before the load starts, so the read-ahead sees the broken file and the repair below
    // has to overturn that result.
    WriteTruncatedJpeg(Picture(5), 160, 120);
    QStringList captions;
    // The range changes as entries come in, so this collects one caption for each accepted
    // picture.
    QObject::connect(Window().HScroll1, &QScrollBar::rangeChanged, Window().HScroll1,
                     [&] { captions << Window().lblPreview->text(); });
    // At the first yield every candidate has been read ahead; then some change under the load.
    YieldTicker ticker([&](int tick) {
        if (tick != 1) return;
        // Without this wait a worker might first read a file after its change, and the test would
        // pass without any outdated result having been replaced.
        Window().Previews().ReadAhead().WaitUntilSettled();
        WriteTextAsJpg(Picture(3));                   // was good when read
        WriteTestJpeg(Picture(5), 160, 120, 50);      // was damaged when read
        ASSERT_TRUE(QFile::remove(Picture(6)));       // was good when read
    });

    Window().cmdFileOpen_Click();
    ticker.Stop();

    // Pictures 3 and 6 drop out and the repaired 5 is in, which leaves six of the eight.
    EXPECT_EQ(Entries(), (QStringList{Picture(0), Picture(1), Picture(2), Picture(4), Picture(5), Picture(7)}));
    QStringList expected;
    // The captions count list positions, not candidates, so a rejected picture leaves no gap and
    // the numbers run from 0 to 5.
    for (int i = 0; i < 6; ++i)
        expected << QStringLiteral("Loading and validating picture %1").arg(i);
    EXPECT_EQ(captions, expected);
    EXPECT_EQ(Marks(), "111111");
    EXPECT_EQ(Window().lblStatus->text(), "Files loaded");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FileOpenReadAheadTest, AFolderChangeOrACloseDuringTheLoadLeavesNothingRunning) {
    const QString other = MakeFolder("other");
    AddPicture(other, PictureName(0), 32, 24, 30);
    // The folder change goes first because the other round closes the window.
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "folder change");
        // Goes back to the pictures, since the first round ends in the other folder.
        ShowFolder(folder);
        YieldTicker ticker([&](int tick) {
            if (tick != 2) return;
            // Proves that workers exist at this point. Otherwise the zero expected after the load
            // would show nothing.
            EXPECT_GT(ThreadCount(PictureReadAhead::ThreadName), 0) << "the load reads ahead";
            if (close)
                Window().close();
            else
                Window().Dirlist->SetPath(other);
        });
        Window().cmdFileOpen_Click();
        ticker.Stop();
        EXPECT_EQ(ThreadCountAfterJoins(PictureReadAhead::ThreadName), 0);
        // Pictures decoded ahead but not used must be given up too, not just the threads.
        EXPECT_EQ(Window().Previews().ReadAhead().HeldBytes(), 0u);
    }
}
