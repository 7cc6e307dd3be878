// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/ScriptedFileDialogs.h"

#include "platform/CommonDialogs.h"
#include "platform/ShellFolders.h"

#include <QStandardPaths>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace dialogs_test {
namespace {

// A record with buffers of its own, filled the way callers fill one.
struct Record {
    // The record points into this object's own strings, so a Record must not be copied or moved
    // once built. The strings are members and therefore exist before the constructor's body takes
    // their addresses.
    explicit Record(HWND owner, uint32_t fileSize = 1024, uint32_t titleSize = 512)
        : file(fileSize, '\0'), title(titleSize, '\0') {
        // Not sizeof(OPENFILENAME), which the dialog functions refuse; see
        // MalformedRecordsAreRefusedWithoutADialog.
        ofn.lStructSize = OpenFileNameRecordSize;
        ofn.hwndOwner = owner;
        ofn.lpstrFile = file.data();
        ofn.nMaxFile = fileSize;
        // A title size of 0 stands for a caller that wants no title, so the pointer is null too.
        ofn.lpstrFileTitle = titleSize ? title.data() : nullptr;
        ofn.nMaxFileTitle = titleSize;
    }
    // Stops at the first NUL. A multiple selection has NULs between its names and has to be read
    // from the file member directly.
    std::string FileText() const { return std::string(file.c_str()); }
    std::string TitleText() const { return std::string(title.c_str()); }

    OPENFILENAME ofn;
    std::string file;
    std::string title;
};

class CommonDialogsTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the queued answers and recorded requests
    // belong to one test alone.
    ScriptedOwner owner;
};

TEST_F(CommonDialogsTest, RequestCarriesTheRecord) {
    Record record(owner.hwnd);
    std::strcpy(record.file.data(), "proposed.avi");
    // Descriptions and patterns alternate, each ended by a NUL, and the literal's own final NUL
    // closes the list. The last description has no pattern, so only two pairs are expected in the
    // request.
    static const char filter[] = "Pictures\0*.jpg;*.jpeg\0All\0*.*\0Lone description\0";
    record.ofn.lpstrFilter = filter;
    record.ofn.nFilterIndex = 2;
    record.ofn.lpstrInitialDir = "/pictures";
    record.ofn.lpstrTitle = "Pick one";
    // Given with its dot on purpose: the request is expected to carry "jpg" without it.
    record.ofn.lpstrDefExt = ".jpg";
    record.ofn.Flags = OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT;
    // The answer has to be queued before the call, because the call does not return until the
    // dialog has been answered.
    owner.dialogs.Cancel();

    EXPECT_EQ(GetOpenFileNamePreviewA(&record.ofn), 0);
    const FileDialogRequest& request = owner.dialogs.requests.back();
    EXPECT_EQ(request.kind, FileDialogRequest::Kind::OpenPreview);
    EXPECT_EQ(request.fileName, QStringLiteral("proposed.avi"));
    EXPECT_EQ(request.filterDescriptions, (QStringList{QStringLiteral("Pictures"), QStringLiteral("All")}));
    EXPECT_EQ(request.filterPatterns, (QStringList{QStringLiteral("*.jpg;*.jpeg"), QStringLiteral("*.*")}));
    EXPECT_EQ(request.filterIndex, 2);
    EXPECT_EQ(request.initialFolder, QStringLiteral("/pictures"));
    EXPECT_EQ(request.title, QStringLiteral("Pick one"));
    EXPECT_EQ(request.defaultExt, QStringLiteral("jpg"));
    EXPECT_EQ(request.flags, OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT);
    // Cancel writes nothing back.
    EXPECT_EQ(record.FileText(), "proposed.avi");
}

TEST_F(CommonDialogsTest, MissingTitleGetsTheClassicOne) {
    Record save(owner.hwnd), open(owner.hwnd);
    // One answer for each of the two calls below.
    owner.dialogs.Cancel();
    owner.dialogs.Cancel();
    GetSaveFileNameA(&save.ofn);
    EXPECT_EQ(owner.dialogs.requests.back().title, QStringLiteral("Save As"));
    // An empty title falls back to the classic one just as a title that was not set does.
    open.ofn.lpstrTitle = "";
    GetOpenFileNameA(&open.ofn);
    EXPECT_EQ(owner.dialogs.requests.back().title, QStringLiteral("Open"));
}

TEST_F(CommonDialogsTest, MalformedRecordsAreRefusedWithoutADialog) {
    Record wrongSize(owner.hwnd);
    wrongSize.ofn.lStructSize = static_cast<uint32_t>(sizeof(OPENFILENAME));
    EXPECT_EQ(GetSaveFileNameA(&wrongSize.ofn), 0);
    Record noBuffer(owner.hwnd);
    noBuffer.ofn.lpstrFile = nullptr;
    EXPECT_EQ(GetSaveFileNameA(&noBuffer.ofn), 0);
    Record emptyBuffer(owner.hwnd);
    emptyBuffer.ofn.nMaxFile = 0;
    EXPECT_EQ(GetOpenFileNameA(&emptyBuffer.ofn), 0);
    EXPECT_EQ(GetOpenFileNameA(nullptr), 0);
    // Each of the four calls was turned down before a dialog was asked for, which is why no answer
    // is queued in this test.
    EXPECT_TRUE(owner.dialogs.requests.empty());
}

TEST_F(CommonDialogsTest, AnswerWrittenBackWithOffsetsAndFlags) {
    struct Case {
        const char* name;
        QString chosen;
        const char* defaultExt;
        std::string path;
        // Both offsets count bytes from the start of the path. The extension's offset points
        // behind its dot.
        uint16_t fileOffset, extensionOffset;
        bool extensionDifferent;
    };
    // In "/films/harbour.avi" the name starts at 7, the dot is at 14 and the extension at 15.
    // Without any extension the offset is the path's length, 14, while a trailing dot gives 0. In
    // the last case ë and ü take two bytes each, so the name starts at 6 and the extension at 9,
    // not at 5 and 7. A dot in a folder name or at the start of the file name does not keep the
    // default extension from being added.
    const Case cases[] = {
        {"default extension added", QStringLiteral("/films/harbour"), "avi", "/films/harbour.avi", 7, 15,
         false},
        {"extension kept, any case", QStringLiteral("/films/harbour.AVI"), "avi", "/films/harbour.AVI", 7, 15,
         false},
        {"other extension kept", QStringLiteral("/films/harbour.mov"), "avi", "/films/harbour.mov", 7, 15,
         true},
        {"dot in the folder only", QStringLiteral("/films.d/harbour"), "avi", "/films.d/harbour.avi", 9, 17,
         false},
        {"leading dot is no extension", QStringLiteral("/films/.harbour"), "avi", "/films/.harbour.avi", 7,
         16, false},
        {"trailing dot", QStringLiteral("/films/harbour."), "avi", "/films/harbour.", 7, 0, true},
        {"no default extension", QStringLiteral("/films/harbour"), "", "/films/harbour", 7, 14, false},
        {"bytes, not characters", QStringLiteral("/zoë/ü"), "avi", "/zo\xc3\xab/\xc3\xbc.avi", 6, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record record(owner.hwnd);
        record.ofn.lpstrDefExt = c.defaultExt;
        // The read-only flag is set on the way in so that the check below can see it being
        // cleared.
        record.ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_READONLY;
        // Type 3 is chosen and the read-only box left unticked; both have to show up in the record
        // afterwards.
        owner.dialogs.Confirm(Answer(c.chosen, 3, false));
        ASSERT_NE(GetSaveFileNameA(&record.ofn), 0);
        EXPECT_EQ(record.FileText(), c.path);
        EXPECT_EQ(record.TitleText(), c.path.substr(c.fileOffset));
        EXPECT_EQ(record.ofn.nFileOffset, c.fileOffset);
        EXPECT_EQ(record.ofn.nFileExtension, c.extensionOffset);
        EXPECT_EQ(record.ofn.nFilterIndex, 3u);
        // The read-only box came back unticked.
        const uint32_t expectedFlags =
            OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | (c.extensionDifferent ? OFN_EXTENSIONDIFFERENT : 0);
        EXPECT_EQ(record.ofn.Flags, expectedFlags);
    }
}

TEST_F(CommonDialogsTest, ANameWithoutAnEndingGetsTheChosenTypesEnding) {
    struct Case {
        const char* filter; // NUL-separated, as the record holds it
        int chosen;
        std::string path;
    };
    // Held as char arrays because the NULs inside would end a string built from a plain pointer at
    // the first description.
    static const char twoTypes[] = "AVI Files\0*.avi\0MP4 movie (*.mp4)\0*.mp4\0";
    static const char anyFile[] = "AVI Files\0*.avi\0All files\0*.*\0";
    // The ending comes from the chosen type's pattern and not from the default extension: type 2
    // of the first list gives .mp4 although the default is avi. The pattern *.* names no ending,
    // so there the default applies.
    for (const Case& c : {Case{twoTypes, 2, "/films/harbour.mp4"}, Case{twoTypes, 1, "/films/harbour.avi"},
                          Case{anyFile, 2, "/films/harbour.avi"}}) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.chosen));
        Record record(owner.hwnd);
        record.ofn.lpstrDefExt = "avi";
        record.ofn.lpstrFilter = c.filter;
        owner.dialogs.Confirm(Answer(QStringLiteral("/films/harbour"), c.chosen, false));
        ASSERT_NE(GetSaveFileNameA(&record.ofn), 0);
        EXPECT_EQ(record.FileText(), c.path);
    }
}

TEST_F(CommonDialogsTest, AnswerThatDoesNotFitFailsAndWritesNothing) {
    struct Case {
        const char* name;
        uint32_t fileSize, titleSize;
        int32_t result;
    };
    // "/f/clip.avi" is 11 bytes plus its NUL; "clip.avi" 8 plus NUL.
    const Case cases[] = {
        {"exact fit", 12, 9, 1},
        {"file buffer one short", 11, 9, 0},
        {"title buffer one short", 12, 8, 0},
        {"no title buffer", 12, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record record(owner.hwnd, c.fileSize, c.titleSize);
        // A short text already in the buffer shows whether a failed call has touched it.
        std::strcpy(record.file.data(), "ab");
        owner.dialogs.Confirm(Answer(QStringLiteral("/f/clip.avi")));
        EXPECT_EQ(GetSaveFileNameA(&record.ofn) != 0, c.result != 0);
        // When only the title buffer is too small, the file buffer must stay as it was as well:
        // the call writes both texts or neither.
        EXPECT_EQ(record.FileText(), c.result ? "/f/clip.avi" : "ab");
        if (c.titleSize) {
            EXPECT_EQ(record.TitleText(), c.result ? "clip.avi" : "");
        }
    }
}

TEST_F(CommonDialogsTest, MultipleSelectionComesBackAsFolderAndNames) {
    Record record(owner.hwnd);
    record.ofn.Flags = OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST;
    // The first file goes into the answer's path, and the further ones into otherPaths.
    FileDialogAnswer answer = Answer(QStringLiteral("/p/a.jpg"));
    answer.otherPaths = QStringList{QStringLiteral("/p/b.jpg"), QStringLiteral("/p/c.jpg")};
    owner.dialogs.Confirm(answer);
    ASSERT_NE(GetOpenFileNameA(&record.ofn), 0);
    // The folder and its NUL take 3 bytes and each of the three names with its NUL takes 6, which
    // makes 21. The length is passed explicitly because std::string would otherwise stop at the
    // first NUL.
    EXPECT_EQ(record.file.substr(0, 21), std::string("/p\0a.jpg\0b.jpg\0c.jpg\0", 21));
    // One more NUL after the last name's own closes the list.
    EXPECT_EQ(record.file[21], '\0');
    // The first name starts right behind "/p" and its NUL.
    EXPECT_EQ(record.ofn.nFileOffset, 3);

    // Without the flag only the first file counts.
    Record single(owner.hwnd);
    owner.dialogs.Confirm(answer);
    ASSERT_NE(GetOpenFileNameA(&single.ofn), 0);
    EXPECT_EQ(single.FileText(), "/p/a.jpg");
}

// The counterpart to the case above where the flag is cleared: here the record comes in without
// it, and the ticked box adds it.
TEST_F(CommonDialogsTest, ReadOnlyBoxComesBackInTheFlags) {
    Record record(owner.hwnd);
    record.ofn.Flags = OFN_FILEMUSTEXIST;
    owner.dialogs.Confirm(Answer(QStringLiteral("/p/a.jpg"), 1, true));
    ASSERT_NE(GetOpenFileNameA(&record.ofn), 0);
    EXPECT_EQ(record.ofn.Flags, OFN_FILEMUSTEXIST | OFN_READONLY);
}

// A dialog that was confirmed but gives no path counts as cancelled, so callers never get success
// with an empty name.
TEST_F(CommonDialogsTest, EmptyAnswerIsNoConfirmation) {
    Record record(owner.hwnd);
    owner.dialogs.Confirm(Answer(QString()));
    EXPECT_EQ(GetSaveFileNameA(&record.ofn), 0);
}

TEST(GetFileTitle, NamesTheFileWithoutFolder) {
    struct Case {
        const char* path;
        uint16_t size;
        int16_t result;
        const char* title;
    };
    // The result is 0 on success, the buffer size needed when the title does not fit, and negative
    // when the path names no file. "TimeLapse.avi" has 13 characters, so 14 bytes are enough while
    // 13 are not, and the call then answers 14. A path that ends in a slash, "." or ".." has no
    // title.
    const Case cases[] = {
        {"/home/ann/TimeLapse.avi", 1024, 0, "TimeLapse.avi"},
        {"TimeLapse.avi", 1024, 0, "TimeLapse.avi"},
        {"/home/ann/TimeLapse.avi", 14, 0, "TimeLapse.avi"},
        {"/home/ann/TimeLapse.avi", 13, 14, ""},
        {"/home/ann/TimeLapse.avi", 0, 14, ""},
        {"/home/ann/", 1024, -1, ""},
        {"", 1024, -1, ""},
        {"/home/.", 1024, -1, ""},
        {"..", 1024, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Cleared for each case, so an empty string afterwards means that no title was written.
        char buffer[1024] = {};
        EXPECT_EQ(GetFileTitleA(c.path, buffer, c.size), c.result);
        EXPECT_STREQ(buffer, c.title);
    }
    EXPECT_LT(GetFileTitleA(nullptr, nullptr, 0), 0);
}

TEST(ShellFolders, DocumentsFolderAndUnknownIdentifiers) {
    ItemIdList list = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(0, CSIDL_PERSONAL, &list), 0);
    ASSERT_NE(list, nullptr);
    char buffer[ShellPathBufferSize] = {};
    EXPECT_NE(SHGetPathFromIDListA(list, buffer), 0);
    EXPECT_EQ(QString::fromUtf8(buffer), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // The caller owns the list and has to free it; the path has been copied into the buffer by
    // then.
    CoTaskMemFree(list);

    for (int unknown : {-1, 0, 1, 0x7777}) {
        // Starts as something other than null, so the check below proves that a failed call resets
        // the pointer. The value is no real list and must not be freed.
        ItemIdList none = reinterpret_cast<ItemIdList>(&buffer);
        EXPECT_LT(SHGetSpecialFolderLocation(0, unknown, &none), 0) << unknown;
        EXPECT_EQ(none, nullptr);
    }
    EXPECT_LT(SHGetSpecialFolderLocation(0, CSIDL_PERSONAL, nullptr), 0);
    EXPECT_EQ(SHGetPathFromIDListA(nullptr, buffer), 0);
    // Freeing null has to be harmless, as a failed lookup leaves null behind.
    CoTaskMemFree(nullptr);
}

} // namespace
} // namespace dialogs_test
