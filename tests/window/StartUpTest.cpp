// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/WindowFixture.h"

#include "window/CheckList.h"
#include "window/DriveList.h"
#include "window/FolderList.h"
#include "window/LabelColour.h"
#include "window/OutlineShape.h"
#include "window/PreviewImage.h"
#include "window/PreviewScrollBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
using StartUpTest = WindowFixture;

// The window's temporary bitmap lies in a folder of its own below `shared`, for the user alone.
void ExpectOwnBitmapIn(const fMain& w, const QString& shared) {
    // The path has three levels: the shared folder, the window's own folder in it, and the bitmap.
    // Only the start of the own folder's name is compared, because the rest differs from window to
    // window.
    const QFileInfo bitmap(w.TempBitmapPath);
    EXPECT_EQ(bitmap.fileName(), "tmp_flickbrook.bmp");
    const QFileInfo folder(bitmap.path());
    EXPECT_EQ(folder.path(), shared);
    EXPECT_TRUE(folder.fileName().startsWith("flickbrook-run-")) << folder.fileName().toStdString();
    EXPECT_TRUE(folder.isDir());
    // Qt reports the owner's rights twice, as Owner and as User, so both sets are masked out. Mode
    // 0700 leaves nothing, while 0750 would leave the group's read and execute bits and fail.
    EXPECT_EQ(folder.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser |
                                       QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
              QFile::Permissions{});
}

// The start folder holds one picture, so the preview and the load button are active, but nothing
// is loaded yet.
TEST_F(StartUpTest, FirstRunShowsTheDefaults) {
    AddPicture(WorkFolder(), "IMG_0001.jpg");
    fMain& w = Start();

    EXPECT_EQ(w.windowTitle(), "Flickbrook 3 ");
    EXPECT_EQ(w.CaptionBase, "Flickbrook 3 ");
    EXPECT_EQ(w.lblStatus->text(), "First choose the folder containing your JPG's");
    EXPECT_FALSE(w.FormLoading);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.cmdFileOpen->isEnabled());
    // These commands work on a loaded list and stay disabled until there is one.
    for (QPushButton* b : {w.cmdWriteAVI, w.cmdMarkAll, w.cmdUnMarkAll, w.cmdMarkRange, w.cmdMarkEveryNth})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(w.cmbEveryNth->currentText(), "2");
    // An assertion rather than an expectation, since the next line reads the tenth entry.
    ASSERT_EQ(w.cmbEveryNth->count(), 10);
    EXPECT_EQ(w.cmbEveryNth->itemText(9), "10");
    EXPECT_EQ(w.txtFPS->text(), "15");
    EXPECT_TRUE(w.chkErrorChecking->isChecked());
    EXPECT_FALSE(w.chkReverse->isChecked());
    EXPECT_EQ(w.Dirlist->Path(), WorkFolder());
    EXPECT_EQ(w.Drvlist->Drive(), Root() + '/');
    EXPECT_EQ(w.CurrentFolder, WorkFolder() + '/');
    ExpectOwnBitmapIn(w, TempFolder());
    EXPECT_EQ(w.IniFilePath, SettingsPath());
    EXPECT_EQ(w.IniFileNumber, 1);
    // The preview's count comes from looking through the folder, not from this list, so the list
    // is empty although one picture is announced.
    EXPECT_EQ(w.lstDIBList->ListCount(), 0);
    EXPECT_EQ(w.lblPreview->text(), "Preview, 1 picture in this folder");
    EXPECT_TRUE(w.imgPreview->HasPicture());
    EXPECT_TRUE(w.lblPreview->isVisible());
    EXPECT_TRUE(w.HScroll1->isVisible());
}

TEST_F(StartUpTest, EmptyFolderDisablesLoadingAndSaysSo) {
    fMain& w = Start();
    EXPECT_FALSE(w.cmdFileOpen->isEnabled());
    EXPECT_FALSE(w.cmdWriteAVI->isEnabled());
    EXPECT_EQ(w.lblPreview->text(), "No pictures in this folder");
    EXPECT_TRUE(w.lblPreview->isVisible());
    EXPECT_FALSE(w.HScroll1->isVisible());
    EXPECT_FALSE(w.imgPreview->HasPicture());
}

TEST_F(StartUpTest, UnsetOrEmptyTempFallsBackToTheSystemTemporaryFolder) {
    // TEMP may be missing or set to nothing; the two are different values of the optional but must
    // lead to the same folder.
    for (std::optional<QString> temp : {std::optional<QString>(), std::optional<QString>("")}) {
        environment.temp = temp;
        environment.systemTemp = Root() + "/systemp";
        QDir().mkpath(Root() + "/systemp");
        fMain& w = Start();
        ExpectOwnBitmapIn(w, Root() + "/systemp");
    }
}

TEST_F(StartUpTest, UnwritableProgramFolderKeepsSettingsInTheUserFolder) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write to any folder, so the fallback cannot be seen";
    // Reading and entering stay allowed, so that only the missing right to write can cause the
    // fallback.
    QFile::setPermissions(ProgramFolder(), QFile::ReadOwner | QFile::ExeOwner);
    fMain& w = Start();
    EXPECT_EQ(w.IniFilePath, Root() + "/config/Flickbrook.ini");
    // Without the right to write, files in this folder could be neither made nor removed
    // afterwards.
    QFile::setPermissions(ProgramFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The census opens files in name order only until one proves to be a picture. IMG_0001 is opened
// and dropped, IMG_0002 is good, and IMG_0003 is counted by name although it is only text, hence
// 2.
TEST_F(StartUpTest, StartUpCensusSkipsCorruptPicturesBeforeTheFirstGoodOne) {
    AddTextFile(WorkFolder(), "IMG_0001.jpg");
    QString good = AddPicture(WorkFolder(), "IMG_0002.jpg");
    AddTextFile(WorkFolder(), "IMG_0003.jpg"); // after the first good one: counted unopened
    fMain& w = Start();
    EXPECT_EQ(w.PictureCount, 2);
    EXPECT_EQ(w.PictureFiles[0], good);
    EXPECT_EQ(w.PictureFiles[1], WorkFolder() + "/IMG_0003.jpg");
    EXPECT_EQ(w.lblPreview->text(), "Preview, 2 pictures in this folder");
    EXPECT_FALSE(w.ErrorFlag);
}

TEST_F(StartUpTest, ErrorFiveEndsTheProgramAfterShutDown) {
    fMain& w = Start();
    QFile bitmap(w.TempBitmapPath);
    ASSERT_TRUE(bitmap.open(QIODevice::WriteOnly));
    bitmap.close();
    // A value other than the default, so that finding it in the file proves that the shutdown
    // saved the settings.
    w.txtFPS->setText("21");

    bool unwound = false;
    try {
        // The rule says to go on, yet this error overrides it. Guard shuts the window down, asks
        // for the program's end and then throws ProgramEnding, so that no code after the failed
        // step runs.
        w.Guard(ErrorRule::FlagAndGoOn, [] { Raise(ErrNo::InvalidCall); });
    } catch (const ProgramEnding&) {
        unwound = true;
    }
    EXPECT_TRUE(unwound);
    // The fixture counts requests to end instead of ending the process, which lets the test look
    // at the state left behind.
    EXPECT_EQ(programEnd.ends, 1);
    EXPECT_TRUE(w.Ended());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(QFile::exists(w.TempBitmapPath));
    EXPECT_TRUE(ReadSettings().contains("FPS21"));
}

TEST_F(StartUpTest, OtherErrorsRaiseTheFlagAndGoOn) {
    fMain& w = Start();
    // Cleared first, so that the flag seen below can only come from the guarded step.
    w.ErrorFlag = false;
    // Guard returns false when it caught an error and true when the step ran through; callers can
    // tell the two apart even under a silent rule.
    EXPECT_FALSE(w.Guard(ErrorRule::FlagAndGoOn, [] { Raise(ErrNo::FileNotFound); }));
    EXPECT_TRUE(w.ErrorFlag);
    EXPECT_EQ(programEnd.ends, 0);
    EXPECT_TRUE(w.Guard(ErrorRule::GoOnSilently, [] {}));
}

TEST_F(StartUpTest, ReportRuleShowsTheNumberAndPassesPicturesOverSilently) {
    fMain& w = Start();
    w.Guard(ErrorRule::ReportAndGoOn, [] { Raise(ErrNo::NotAPicture); });
    EXPECT_TRUE(messages.shown.empty());
    // Exactly one message after both calls shows that the file that is no picture was passed over
    // without a word.
    w.Guard(ErrorRule::ReportAndGoOn, [] { Raise(ErrNo::FileNotFound); });
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Error 53 in the listbox");
    EXPECT_EQ(messages.shown[0].title, "Flickbrook");
}

TEST_F(StartUpTest, AbandonRuleGoesOnAfterBadPicturesAndAbandonsOtherwise) {
    fMain& w = Start();
    EXPECT_FALSE(w.Guard(ErrorRule::AbandonCommand, [] { Raise(ErrNo::NotAPicture); }));
    // Here Guard does not return: it throws AbandonCommand, which carries control out of the whole
    // command. A bad picture only costs its own step, and the command goes on with the next.
    EXPECT_THROW(w.Guard(ErrorRule::AbandonCommand, [] { Raise(ErrNo::PermissionDenied); }), AbandonCommand);
}
} // namespace
