// SPDX-License-Identifier: GPL-3.0-or-later
#include "marking/LoadedListFixture.h"
#include "pictures/PictureCodec.h"
#include "pictures/PreviewPictures.h"
#include "support/TestJpeg.h"
#include "support/WorkerWatch.h"

#include "window/CheckList.h"
#include "window/PreviewImage.h"
#include "window/PreviewScrollBar.h"

#include <QFile>
#include <functional>

// The preview's read-ahead as the user meets it: each step shows the picture of its own path as
// the file is now, the neighbours of the picture on show already decoded.
class ScrubbingTest : public LoadedListFixture {
protected:
    // A loaded list of pictures large enough that reading one shows in the thread's byte count.
    void LoadLargerPictures(const QString& name, int count) {
        folder = MakeFolder(name);
        for (int i = 0; i < count; ++i)
            AddPicture(folder, PictureName(i), 320, 240, static_cast<uint32_t>(i + 1));
        if (!started_) Start();
        started_ = true;
        ShowFolder(folder);
        Window().cmdFileOpen_Click();
    }
    QString Picture(int i) const { return folder + '/' + PictureName(i); }
    // The picture on show is `path` as the file is now, decoded without the cache.
    bool ShowsAsItIsNow(const QString& path) {
        return Window().imgPreview->Picture() == LoadPictureForView(path, Window().imgPreview->size());
    }
    void LetTheNeighboursBeRead() { Window().Previews().ReadAhead().WaitUntilSettled(); }
    // Moves the scroller; true when the window's thread read no picture file for the step.
    bool StepReadsNothing(int value) {
        const int64_t before = BytesReadSoFar();
        Window().HScroll1->SetValue(value);
        return BytesReadSoFar() - before < 1024;
    }

    QString folder;

private:
    bool started_ = false;
};

TEST_F(ScrubbingTest, StepsInEitherDirectionShowPicturesReadAheadAroundThePreviousOne) {
    LoadLargerPictures("pictures", 10);
    Window().HScroll1->SetValue(3);
    for (int v : {4, 5, 6, 7, 6, 5, 4, 3, 2, 1}) {
        LetTheNeighboursBeRead();
        EXPECT_TRUE(StepReadsNothing(v)) << v;
        EXPECT_TRUE(ShowsAsItIsNow(Picture(v))) << v;
        EXPECT_EQ(Focus(), v);
        EXPECT_EQ(Label(), QStringLiteral("Press Space to UNMARK this picture (%1)").arg(v + 1));
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ScrubbingTest, APictureChangedSinceItWasReadIsNeverShownAsItWas) {
    const QByteArray other = MakeTestJpeg(320, 240, 99);
    struct Change {
        const char* what;
        bool shownBefore; // picture 4 was on show once already, rather than only read ahead
        bool byList;      // the step is a move in the list rather than of the scroller
        std::function<void(const QString&)> apply;
    };
    auto rewrite = [&](const QString& p) { WriteBytes(p, other + "trailer"); };
    auto replace = [&](const QString& p) {
        WriteBytes(p + ".new", other);
        ASSERT_TRUE(QFile::remove(p));
        ASSERT_TRUE(QFile::rename(p + ".new", p));
    };
    auto remove = [](const QString& p) { ASSERT_TRUE(QFile::remove(p)); };
    const Change changes[] = {
        {"read ahead, rewritten", false, false, rewrite},  {"read ahead, replaced", false, false, replace},
        {"read ahead, deleted", false, false, remove},     {"shown before, rewritten", true, false, rewrite},
        {"shown before, deleted", true, false, remove},    {"read ahead, rewritten, list move", false, true, rewrite},
        {"shown before, replaced, list move", true, true, replace},
    };
    int run = 0;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        LoadLargerPictures(QStringLiteral("run%1").arg(run++), 8);
        Window().HScroll1->SetValue(3);
        if (change.shownBefore) {
            Window().HScroll1->SetValue(4);
            Window().HScroll1->SetValue(3);
        }
        LetTheNeighboursBeRead();
        change.apply(Picture(4));

        if (change.byList) {
            Window().lstDIBList->SetListIndex(4);
            Window().lstDIBList_MouseUp(1, 0, 0, 0);
        } else {
            Window().HScroll1->SetValue(4);
        }

        EXPECT_TRUE(ShowsAsItIsNow(QFile::exists(Picture(4)) ? Picture(4) : Picture(3)));
        EXPECT_EQ(Focus(), 4);
        EXPECT_EQ(Scroller(), 4);
        EXPECT_EQ(Label(), "Press Space to UNMARK this picture (5)");
        EXPECT_TRUE(messages.shown.empty());
    }
}
