// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchPictureList.h"
#include "support/TestJpeg.h"
#include "support/WindowFixture.h"

#include "window/CheckList.h"
#include "window/FolderList.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>

namespace {
// The window's list and the list made without it, from the same folder.
class BatchPictureListTest : public WindowFixture {
protected:
    // Loads the folder through the window's own controls and copies the entries out in list order.
    // The check box is set before the click so that this load uses it. Start must have been called
    // first.
    QStringList WindowList(const QString& folder, bool validate) {
        fMain& w = Window();
        w.Dirlist->SetPath(folder);
        w.chkErrorChecking->setChecked(validate);
        w.cmdFileOpen_Click();
        QStringList entries;
        for (int i = 0; i < w.lstDIBList->ListCount(); ++i)
            entries << w.PictureFiles[i];
        return entries;
    }
    // Needs no window. The paths are copied into a QStringList so that both lists compare
    // directly, order included.
    static QStringList BatchList(const QString& folder, bool validate) {
        BatchListing how;
        how.validate = validate;
        QStringList entries;
        for (const QString& p : ListBatchPictures(folder, how).pictures)
            entries << p;
        return entries;
    }
};

// The window's list is the standard here: the batch list must match it entry for entry, with the
// check of the pictures on and off.
TEST_F(BatchPictureListTest, ListsWhatTheWindowsLoadListsInItsOrder) {
    const QString folder = MakeFolder("mixed");
    for (const char* name : {"IMG_10.jpg", "IMG_2.jpg", "a.JPG", "e.Jpg", "IMG_1.jpg"})
        AddPicture(folder, name);
    // Names that must not be listed, although the files hold real pictures: other endings, no dot
    // before the ending, or a dot at the start.
    for (const char* name : {"c.jpeg", "d.txt", "photojpg", ".jpg", ".hidden.jpg"})
        AddPicture(folder, name);
    // A folder with a picture's ending, which must not be taken for a picture.
    QDir(folder).mkdir("f.jpg");
    WriteTruncatedJpeg(folder + "/IMG_3.jpg", 64, 48);
    WriteTextAsJpg(folder + "/IMG_4.jpg");
    Start();

    for (bool validate : {true, false}) {
        const QStringList window = WindowList(folder, validate);
        EXPECT_EQ(BatchList(folder, validate), window) << (validate ? "validated" : "not validated");
        // Five good pictures, plus the truncated one and the text file when the check is off. The
        // fixed counts keep two equally empty lists from passing.
        EXPECT_EQ(window.size(), validate ? 5 : 7) << "the folder exercises the check";
    }
    BatchListing how;
    // A listing left at its defaults checks the pictures, so the two damaged ones are reported
    // with their reasons.
    const BatchPictureList checked = ListBatchPictures(folder, how);
    EXPECT_EQ(checked.leftOut.Lines("%1: %2", "%1 more"),
              QStringList({"'IMG_3.jpg': truncated", "'IMG_4.jpg': not a JPEG"}));
    EXPECT_FALSE(checked.leftOutBeyondLimit);
    EXPECT_FALSE(checked.stopped);
    EXPECT_TRUE(checked.listingProblem.isEmpty());
}

TEST_F(BatchPictureListTest, AStopEndsTheListingAtTheNextCandidateAndCallsBackEach) {
    const QString folder = MakeFolder("five");
    for (int i = 1; i <= 5; ++i)
        AddPicture(folder, QStringLiteral("IMG_%1.jpg").arg(i));
    BatchListing how;
    std::vector<int> seen;
    // The two callbacks share one vector: the third call makes its size 3, and the next question
    // about stopping is answered yes. The three pictures done by then stay in the list.
    how.candidateDone = [&seen](int n) { seen.push_back(n); };
    how.stopRequested = [&seen] { return seen.size() == 3; };
    const BatchPictureList list = ListBatchPictures(folder, how);
    EXPECT_TRUE(list.stopped);
    EXPECT_EQ(list.pictures.size(), 3u);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST_F(BatchPictureListTest, AFolderThatCannotBeListedSaysWhy) {
    const BatchPictureList list = ListBatchPictures(Root() + "/no such folder", {});
    EXPECT_TRUE(list.pictures.empty());
    // Just the start of the message is compared, so the test does not depend on the wording that
    // follows.
    EXPECT_TRUE(list.listingProblem.startsWith("Error ")) << list.listingProblem.toStdString();
}
} // namespace
