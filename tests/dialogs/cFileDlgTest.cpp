// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/ScriptedFileDialogs.h"

#include "dialogs/cFileDlg.h"
#include "platform/CommonDialogs.h"
#include "platform/RuntimeError.h"
#include "platform/ShellFolders.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dialogs_test {
namespace {

// Drives cFileDlg through its save, open and preview calls with scripted answers in place of real
// dialogs. A test queues Confirm or Cancel first, because the answer is taken during the call. It
// then checks both sides: the request that reached the dialog service, and the path, title and
// properties the call left in the object. Those properties feed the next dialog, so several tests
// make more than one call on one object or build a fresh one for each case. The utilities at the
// end need no owner window.
const QString Nul = QString(QChar(0));
const QString PictureFolder = QStringLiteral("/home/ann/Pictures/2024-05 harbour");

QString Documents() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

class cFileDlgTest : public ::testing::Test {
protected:
    // Without this the owner stays at its default of -1 and the requests would not be tied to the
    // scripted dialogs.
    cFileDlgTest() { dlg.SetOwnerHwnd(owner.hwnd); }

    // The movie command's settings.
    void SetUpAsMovieCommand() {
        dlg.SetDefaultExt(QStringLiteral("avi"));
        dlg.SetDlgTitle(QStringLiteral("Choose a filename to save AVI to..."));
        dlg.SetFilter(QStringLiteral("AVI Files|*.avi"));
    }

    // Needs at least one dialog to have been shown, since back() on an empty list is undefined.
    const FileDialogRequest& LastRequest() const { return owner.dialogs.requests.back(); }

    // Declared before dlg, so it is destroyed after it and the owner window stays registered for
    // as long as dlg exists.
    ScriptedOwner owner;
    // The callback supplies the folder a save dialog starts in. Open dialogs start from
    // InitDirectory instead.
    cFileDlg dlg{[] { return PictureFolder; }};
};

// Uses a plain object without the fixture, whose constructor would already have replaced the owner
// handle.
TEST(cFileDlgDefaults, AreThoseOfAFreshObject) {
    const cFileDlg dlg;
    EXPECT_EQ(dlg.OwnerHwnd(), -1);
    EXPECT_TRUE(dlg.FileMustExist());
    EXPECT_FALSE(dlg.MultiSelect());
    EXPECT_FALSE(dlg.ReadOnly());
    EXPECT_TRUE(dlg.HideReadOnly());
    EXPECT_EQ(dlg.Filter(), QString());
    EXPECT_EQ(dlg.FilterIndex(), 0);
    EXPECT_EQ(dlg.InitDirectory(), Documents());
    // Keeps the comparison above from passing merely because both sides are empty.
    EXPECT_FALSE(dlg.InitDirectory().isEmpty());
    EXPECT_EQ(dlg.DlgTitle(), QStringLiteral("Flickbrook"));
    EXPECT_EQ(dlg.DefaultExt(), QString());
    EXPECT_EQ(dlg.Flags(), 0);
    EXPECT_TRUE(dlg.OverwritePrompt());
}

TEST_F(cFileDlgTest, ConfirmedSaveWithTheMovieCommandsSettings) {
    SetUpAsMovieCommand();
    // The answer carries Answer's default filter index of 1, which is where the FilterIndex
    // checked further down comes from.
    owner.dialogs.Confirm(Answer(PictureFolder + QStringLiteral("/harbour")));
    QString path = QStringLiteral("TimeLapse.avi");
    QString title;
    ASSERT_TRUE(dlg.VBGetSaveFileName(path, title));

    const FileDialogRequest& request = LastRequest();
    EXPECT_EQ(request.kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(request.title, QStringLiteral("Choose a filename to save AVI to..."));
    EXPECT_EQ(request.initialFolder, PictureFolder);
    EXPECT_EQ(request.fileName, QStringLiteral("TimeLapse.avi"));
    EXPECT_EQ(request.defaultExt, QStringLiteral("avi"));
    // 0x2 for the overwrite prompt plus 0x4 for the hidden read-only box, both on by default.
    EXPECT_EQ(request.flags, 0x6u);
    EXPECT_EQ(request.filterDescriptions, QStringList{QStringLiteral("AVI Files")});
    EXPECT_EQ(request.filterPatterns, QStringList{QStringLiteral("*.avi")});
    // The index was never set, so the default 0 goes out unchanged.
    EXPECT_EQ(request.filterIndex, 0);

    // The typed name had no extension: the default one is added.
    EXPECT_EQ(path, PictureFolder + QStringLiteral("/harbour.avi"));
    EXPECT_EQ(title, QStringLiteral("harbour.avi"));
    // Only the chosen entry remains, with a NUL between description and pattern where the caller
    // had written a bar.
    EXPECT_EQ(dlg.Filter(), QStringLiteral("AVI Files") + Nul + QStringLiteral("*.avi"));
    EXPECT_EQ(dlg.FilterIndex(), 1);
    EXPECT_EQ(dlg.Flags() & 0x6, 0x6);
    // The whole file path is stored, not just its folder, and the next open dialog starts from it.
    EXPECT_EQ(dlg.InitDirectory(), path);
    EXPECT_FALSE(dlg.ReadOnly());
}

TEST_F(cFileDlgTest, SaveDialogOpensInTheFolderListsCurrentFolder) {
    QString current = QStringLiteral("/first");
    cFileDlg followsFolder([&current] { return current; });
    followsFolder.SetOwnerHwnd(owner.hwnd);
    // Changed after construction but before the dialog, so the test fails if the callback's result
    // is stored early instead of being asked for at each save.
    current = QStringLiteral("/second/folder");
    owner.dialogs.Cancel();
    QString path = QStringLiteral("TimeLapse.avi"), title;
    followsFolder.VBGetSaveFileName(path, title);
    EXPECT_EQ(LastRequest().initialFolder, QStringLiteral("/second/folder"));
}

TEST_F(cFileDlgTest, CancelledDialogsLeaveNulsAndResetFlags) {
    struct Case {
        const char* name;
        bool (cFileDlg::*call)(QString&, QString&);
        // The save call leaves 0 and both open calls leave -1. The index is set to 1 beforehand,
        // so either value shows a real change.
        int32_t filterIndexAfter;
    };
    const Case cases[] = {
        {"save", &cFileDlg::VBGetSaveFileName, 0},
        {"open", &cFileDlg::VBGetOpenFileName, -1},
        {"open with preview", &cFileDlg::VBGetOpenFileNamePreview, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Repeated in each round because a cancelled dialog overwrites the filter.
        SetUpAsMovieCommand();
        dlg.SetFilterIndex(1);
        // A nonzero caller bit, so that the 0 expected afterwards proves a reset.
        dlg.SetFlags(0x8);
        const QString initDirectory = dlg.InitDirectory();
        owner.dialogs.Cancel();
        QString path = QStringLiteral("TimeLapse.avi"), title = QStringLiteral("x");
        EXPECT_FALSE((dlg.*c.call)(path, title));
        // Nul is one character long, so this differs from an empty string. Callers that test
        // isEmpty() would not notice the cancel; the return value tells them.
        EXPECT_EQ(path, Nul);
        EXPECT_EQ(title, Nul);
        EXPECT_EQ(dlg.Filter(), Nul);
        EXPECT_EQ(dlg.Flags(), 0);
        EXPECT_EQ(dlg.FilterIndex(), c.filterIndexAfter);
        EXPECT_EQ(dlg.InitDirectory(), initDirectory);
    }
}

TEST_F(cFileDlgTest, OpenWithDefaultsStartsInDocumentsAndNeedsAnExistingFile) {
    owner.dialogs.Confirm(Answer(QStringLiteral("/data/clip.avi")));
    QString path, title;
    ASSERT_TRUE(dlg.VBGetOpenFileName(path, title));
    const FileDialogRequest& request = LastRequest();
    EXPECT_EQ(request.kind, FileDialogRequest::Kind::Open);
    // 0x1000 for a file that must exist plus 0x4 for the hidden read-only box.
    EXPECT_EQ(request.flags, 0x1004u);
    // The fixture's callback would give PictureFolder, so this shows that an open dialog does not
    // ask it.
    EXPECT_EQ(request.initialFolder, Documents());
    EXPECT_EQ(request.title, QStringLiteral("Flickbrook"));
    EXPECT_TRUE(request.filterDescriptions.isEmpty());
    EXPECT_EQ(path, QStringLiteral("/data/clip.avi"));
    EXPECT_EQ(title, QStringLiteral("clip.avi"));
    // No filter list at all: the chosen entry is empty.
    EXPECT_EQ(dlg.Filter(), QString());
    // Started at 0 and took the answer's index, even though there is no filter entry for it to
    // point at.
    EXPECT_EQ(dlg.FilterIndex(), 1);
}

// Each setting adds its own bit to the caller's flags: 0x1000 file must exist, 0x200 several
// files, 0x4 hide read-only, 0x2 overwrite prompt. Open with several files gives 0x1000 + 0x200 +
// 0x4 = 0x1204. The prompt counts for saves only, and the first two for opens only.
TEST_F(cFileDlgTest, FlagsWordComposition) {
    struct Case {
        const char* name;
        bool save;
        bool fileMustExist, multiSelect, hideReadOnly, overwritePrompt;
        // Bits 0x20 and 0x40 are removed before the dialog sees them, and others pass through. In
        // the last row 0x860 loses 0x60, and the save defaults add 0x6, which gives 0x806.
        int32_t callerFlags;
        uint32_t expected;
    };
    const Case cases[] = {
        {"open defaults", false, true, false, true, true, 0, 0x1004},
        {"open, nothing asked", false, false, false, false, true, 0, 0x0},
        {"open, several files", false, true, true, true, true, 0, 0x1204},
        {"open, hook and template removed", false, false, false, false, true, 0x20 | 0x40 | 0x8, 0x8},
        {"save defaults", true, true, false, true, true, 0, 0x6},
        {"save without prompt", true, true, false, true, false, 0, 0x4},
        {"save ignores open settings", true, false, true, false, true, 0, 0x6},
        {"save, caller bits kept, hook removed", true, true, false, true, true, 0x60 | 0x800, 0x806},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each row, because a call rewrites the flags and filter it was given.
        cFileDlg fresh;
        fresh.SetOwnerHwnd(owner.hwnd);
        fresh.SetFileMustExist(c.fileMustExist);
        fresh.SetMultiSelect(c.multiSelect);
        fresh.SetHideReadOnly(c.hideReadOnly);
        fresh.SetOverwritePrompt(c.overwritePrompt);
        fresh.SetFlags(c.callerFlags);
        owner.dialogs.Cancel();
        QString path, title;
        c.save ? fresh.VBGetSaveFileName(path, title) : fresh.VBGetOpenFileName(path, title);
        EXPECT_EQ(LastRequest().flags, c.expected);
    }
}

TEST_F(cFileDlgTest, ReadOnlyIsStickyAndOnlyFromOpenDialogs) {
    QString path, title;
    owner.dialogs.Confirm(Answer(QStringLiteral("/a.avi"), 1, true));
    ASSERT_TRUE(dlg.VBGetSaveFileName(path, title));
    // The answer had the box ticked, but a save does not take it over.
    EXPECT_FALSE(dlg.ReadOnly());

    owner.dialogs.Confirm(Answer(QStringLiteral("/b.avi"), 1, true));
    ASSERT_TRUE(dlg.VBGetOpenFileName(path, title));
    EXPECT_TRUE(dlg.ReadOnly());
    EXPECT_EQ(dlg.Flags() & 0x1, 0x1);

    // The box starts ticked next time; unticking it does not clear the property.
    owner.dialogs.Confirm(Answer(QStringLiteral("/c.avi"), 1, false));
    ASSERT_TRUE(dlg.VBGetOpenFileName(path, title));
    EXPECT_EQ(LastRequest().flags & 0x1, 0x1u);
    EXPECT_TRUE(dlg.ReadOnly());
    // Flags follow the latest answer while the property keeps the earlier tick, so the two can
    // disagree after an open.
    EXPECT_EQ(dlg.Flags() & 0x1, 0);
}

TEST_F(cFileDlgTest, ColonSeparatesLikeTheBar) {
    // Bar and colon both split, giving four pieces that pair up as Pictures with *.jpg and All
    // with *.*.
    dlg.SetFilter(QStringLiteral("Pictures|*.jpg|All:*.*"));
    // Filter indexes count from 1, so 2 selects All.
    dlg.SetFilterIndex(2);
    owner.dialogs.Confirm(Answer(QStringLiteral("/p/readme.txt"), 2));
    QString path, title;
    ASSERT_TRUE(dlg.VBGetOpenFileName(path, title));
    EXPECT_EQ(LastRequest().filterDescriptions,
              (QStringList{QStringLiteral("Pictures"), QStringLiteral("All")}));
    EXPECT_EQ(LastRequest().filterPatterns, (QStringList{QStringLiteral("*.jpg"), QStringLiteral("*.*")}));
    EXPECT_EQ(LastRequest().filterIndex, 2);
    EXPECT_EQ(dlg.Filter(), QStringLiteral("All") + Nul + QStringLiteral("*.*"));
    // The index keeps its place in the original list, although Filter now holds just that one
    // entry.
    EXPECT_EQ(dlg.FilterIndex(), 2);
}

TEST_F(cFileDlgTest, SecondDialogStartsFromThePreviousAnswer) {
    dlg.SetFilter(QStringLiteral("Pictures|*.jpg|Movies|*.avi"));
    // Both answers are queued up front and are used in this order, one for each call below.
    owner.dialogs.Confirm(Answer(QStringLiteral("/m/one.avi"), 2));
    owner.dialogs.Confirm(Answer(QStringLiteral("/m/two.avi"), 1));
    QString path, title;
    ASSERT_TRUE(dlg.VBGetOpenFileName(path, title));
    ASSERT_TRUE(dlg.VBGetOpenFileName(path, title));
    const FileDialogRequest& second = LastRequest();
    EXPECT_EQ(second.initialFolder, QStringLiteral("/m/one.avi"));
    EXPECT_EQ(second.filterDescriptions, QStringList{QStringLiteral("Movies")});
    // Carried over from the first answer, although the filter has shrunk to a single entry by now.
    EXPECT_EQ(second.filterIndex, 2);
    // The previous answer's flags come back in, and the open bits are added again.
    EXPECT_EQ(second.flags, 0x1004u);
    // The only entry left is 1; the dialog answered with it.
    EXPECT_EQ(dlg.Filter(), QStringLiteral("Movies") + Nul + QStringLiteral("*.avi"));
}

TEST_F(cFileDlgTest, TextOutsideAsciiSurvivesTheEightBitRecord) {
    // The umlauts would survive a Latin-1 conversion, but the dash and the Japanese characters
    // would not, so the round trip needs an encoding that covers them all.
    const QString chosen = QStringLiteral("/home/zoë/Films/Überfahrt – 東京.avi");
    owner.dialogs.Confirm(Answer(chosen));
    QString path = QStringLiteral("Zeitraffer ä.avi"), title;
    dlg.SetDlgTitle(QStringLiteral("Film wählen"));
    ASSERT_TRUE(dlg.VBGetSaveFileName(path, title));
    EXPECT_EQ(LastRequest().fileName, QStringLiteral("Zeitraffer ä.avi"));
    EXPECT_EQ(LastRequest().title, QStringLiteral("Film wählen"));
    EXPECT_EQ(path, chosen);
    EXPECT_EQ(title, QStringLiteral("Überfahrt – 東京.avi"));
}

TEST_F(cFileDlgTest, OverlongArgumentsRaiseWithoutShowingADialog) {
    struct Case {
        const char* name;
        // Lengths in characters. Each pair of rows sits on both sides of one limit: 1024 for the
        // path, 512 for the title, 32767 for the filter.
        qsizetype pathChars, titleChars, filterChars;
        int errorNumber; // 0: no error
    };
    const Case cases[] = {
        {"path of 1024", 1024, 0, 0, 0},     {"path of 1025", 1025, 0, 0, ErrNo::BadFileName},
        {"title of 512", 0, 512, 0, 0},      {"title of 513", 0, 513, 0, ErrNo::BadFileName},
        {"filter of 32767", 0, 0, 32767, 0}, {"filter of 32768", 0, 0, 32768, ErrNo::Overflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cFileDlg fresh;
        fresh.SetOwnerHwnd(owner.hwnd);
        fresh.SetFilter(QString(c.filterChars, u'x'));
        QString path(c.pathChars, u'p'), title(c.titleChars, u't');
        // The owner is shared by all the cases and its requests add up, so each case compares with
        // its own starting count.
        const size_t shownBefore = owner.dialogs.requests.size();
        if (c.errorNumber == 0) {
            owner.dialogs.Cancel();
            EXPECT_FALSE(fresh.VBGetSaveFileName(path, title));
            ASSERT_EQ(owner.dialogs.requests.size(), shownBefore + 1);
            // Compared with a rebuilt string because the cancel has already replaced path.
            EXPECT_EQ(LastRequest().fileName, QString(c.pathChars, u'p'));
            continue;
        }
        try {
            fresh.VBGetSaveFileName(path, title);
            // Reached only when the call returns normally. The catch below is used to read the
            // error number.
            ADD_FAILURE() << "no error raised";
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.Number(), c.errorNumber);
            EXPECT_NE(error.Number(), ErrNo::InvalidCall); // that one would end the program
        }
        // The check comes before the dialog, which is why no answer is queued for the failing
        // cases.
        EXPECT_EQ(owner.dialogs.requests.size(), shownBefore);
        EXPECT_EQ(path.size(), c.pathChars);
    }
}

TEST_F(cFileDlgTest, AnswerTooLongForTheBufferCountsAsFailure) {
    // 1 + 1100 + 4 = 1105 characters, more than the 1024 allowed for a path. The user confirmed,
    // yet the caller sees the same result as for a cancel.
    owner.dialogs.Confirm(Answer(QStringLiteral("/") + QString(1100, u'n') + QStringLiteral(".avi")));
    QString path = QStringLiteral("TimeLapse.avi"), title;
    EXPECT_FALSE(dlg.VBGetSaveFileName(path, title));
    EXPECT_EQ(path, Nul);
}

TEST_F(cFileDlgTest, InitDirectorySpecial) {
    dlg.SetInitDirectory(QStringLiteral("/somewhere"));
    dlg.SetInitDirectorySpecial(CSIDL_PERSONAL);
    EXPECT_EQ(dlg.InitDirectory(), Documents());
    for (int32_t unknown : {-1, 0x7777, 1000000}) {
        // Set again in each round, so the empty result shows that an unknown folder number clears
        // the directory rather than leaving the old one.
        dlg.SetInitDirectory(QStringLiteral("/somewhere"));
        dlg.SetInitDirectorySpecial(unknown);
        EXPECT_EQ(dlg.InitDirectory(), QString()) << unknown;
    }
}

TEST(cFileDlgUtilities, ExistFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("movie.avi"));
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(file).open(QIODevice::WriteOnly);
    const cFileDlg dlg;
    EXPECT_TRUE(dlg.ExistFile(file));
    EXPECT_FALSE(dlg.ExistFile(dir.filePath(QStringLiteral("missing.avi"))));
    // The folder exists, but only files count.
    EXPECT_FALSE(dlg.ExistFile(dir.path()));
    EXPECT_FALSE(dlg.ExistFile(QString()));
    // A conversion to a C string would stop at the NUL and find movie.avi, so such a name must be
    // refused as a whole.
    EXPECT_FALSE(dlg.ExistFile(file + QChar(0) + QStringLiteral("x")));
}

TEST(cFileDlgUtilities, VBGetFileTitle) {
    const cFileDlg dlg;
    struct Case {
        QString path, title;
    };
    // A path ending in a slash or in .. has no file name and gives an empty title, as does one of
    // 1101 characters.
    const Case cases[] = {
        {QStringLiteral("/home/ann/Films/TimeLapse.avi"), QStringLiteral("TimeLapse.avi")},
        {QStringLiteral("TimeLapse.avi"), QStringLiteral("TimeLapse.avi")},
        {QStringLiteral("/home/ann/no extension"), QStringLiteral("no extension")},
        {QStringLiteral("/home/ann/"), QString()},
        {QStringLiteral("/"), QString()},
        {QStringLiteral("/home/.."), QString()},
        {QString(), QString()},
        {QStringLiteral("/") + QString(1100, u'n'), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dlg.VBGetFileTitle(c.path), c.title) << c.path.left(40).toStdString();
}

} // namespace
} // namespace dialogs_test
