// SPDX-License-Identifier: GPL-3.0-or-later
#include "marking/LoadedListFixture.h"

#include "window/CheckList.h"
#include "window/PreviewScrollBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>

// The list's indexes are 16-bit, so it holds at most 32,767 entries; a bigger folder loads its
// first 32,767 pictures and says so.
class FileOpenLimitTest : public LoadedListFixture {};

TEST_F(FileOpenLimitTest, ABiggerFolderLoadsTheFirst32767PicturesAndMarkingStaysInside) {
    const int total = CheckList::MaxEntries + 2;
    const QString folder = MakeFolder("many");
    // Only the first needs to decode (the census previews it); without validation the others are
    // listed by name alone.
    AddPicture(folder, PictureName(0), 32, 24, 1);
    for (int i = 1; i < total; ++i) {
        QFile f(folder + '/' + QStringLiteral("p%1.jpg").arg(i + 1, 5, 10, QChar('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile::rename(folder + '/' + PictureName(0), folder + "/p00001.jpg");
    Start();
    ShowFolder(folder);
    ASSERT_EQ(Window().PictureCount, total);
    Window().chkErrorChecking->setChecked(false);

    Window().cmdFileOpen_Click();

    fMain& w = Window();
    EXPECT_EQ(w.lstDIBList->ListCount(), CheckList::MaxEntries);
    EXPECT_EQ(w.PictureCount, CheckList::MaxEntries);
    EXPECT_EQ(w.PictureFiles[CheckList::MaxEntries - 1], folder + "/p32767.jpg");
    EXPECT_EQ(w.lstDIBList->item(CheckList::MaxEntries - 1)->text(), folder + "/p32767.jpg");
    EXPECT_TRUE(w.PictureFiles[CheckList::MaxEntries].isEmpty());
    EXPECT_EQ(w.HScroll1->Max(), CheckList::MaxEntries - 1);
    EXPECT_EQ(w.lblStatus->text(), "Files loaded: only the first 32767 pictures of this folder");
    EXPECT_FALSE(w.Busy);
    EXPECT_TRUE(w.ListLoaded);
    EXPECT_EQ(Marks(), QString(CheckList::MaxEntries, '1'));

    // The last entry is reachable by every marking command, and nothing wraps.
    w.HScroll1->SetValue(CheckList::MaxEntries - 1);
    EXPECT_EQ(Focus(), CheckList::MaxEntries - 1);
    EXPECT_EQ(Label(), "Press Space to UNMARK this picture (32767)");
    w.HScroll1_KeyUp(' ', 0);
    EXPECT_FALSE(w.lstDIBList->Selected(CheckList::MaxEntries - 1));

    inputs.answers.push_back("32767-32767");
    messages.answers.push_back(MsgAnswer::Yes);
    w.cmdMarkRange_Click();
    EXPECT_TRUE(w.lstDIBList->Selected(CheckList::MaxEntries - 1));

    inputs.answers.push_back("1-32768");
    w.cmdMarkRange_Click();
    EXPECT_EQ(
        messages.shown.back().text,
        "Argument 2 is greater then the number of pictures in the listbox, the correct format is something "
        "like 1-10");

    w.cmdUnMarkAll_Click();
    EXPECT_EQ(Marks(), QString(CheckList::MaxEntries, '0'));
    w.cmbEveryNth->setEditText("99.7");
    w.cmdMarkEveryNth_Click();
    const QString marks = Marks();
    EXPECT_EQ(marks.count('1'), (CheckList::MaxEntries + 99) / 100);
    EXPECT_EQ(marks[32700], '1');
    EXPECT_EQ(marks[32766], '0');
}
