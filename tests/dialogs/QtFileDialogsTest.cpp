// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtFileDialogs.h"
#include "dialogs/cFileDlg.h"
#include "platform/CommonDialogs.h"
#include "support/DialogAnswerer.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace dialogs_test {
namespace {

// Types a name into the dialog's name field, as a user would. QFileDialog::selectFile leaves the
// field alone while it has the keyboard focus, which it has or has not depending on what ran before.
void TypeFileName(QFileDialog& dialog, const QString& name) {
    // This is the object name Qt's own widget dialog gives its name field, so the tests depend on
    // that dialog being used and not the platform's native one.
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // Leaves only this helper when the field is missing; the caller carries on.
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
}

// Waits for the real file dialog to come up, then hands it to `act` once.
class FileDialogAnswerer {
public:
    // The timer ticks only while an event loop runs, which is the one inside the blocking dialog
    // call. The answerer therefore has to be created before that call and outlive it.
    explicit FileDialogAnswerer(std::function<void(QFileDialog&)> act) : act_(std::move(act)) {
        // The dialog is answered again while it stays open (a busy machine may not have taken the
        // first answer), and given up on rather than left to hang the test.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QFileDialog* dialog = VisibleDialog<QFileDialog>();
            if (!dialog) {
                // No dialog after an answer means it has closed, so the work is done. Before the
                // first answer it has merely not come up yet, and the timer keeps waiting.
                if (answered) timer_.stop();
                return;
            }
            answered = true;
            // Only ticks with a visible dialog count. At 10 ms each, 200 tries give it at least
            // about two seconds.
            if (++tries_ > 200) {
                ADD_FAILURE() << "the file dialog did not take its answer";
                timer_.stop();
                // Closes the dialog so that the blocked call returns and the test ends with the
                // failure recorded above.
                dialog->reject();
                return;
            }
            // Runs again on later ticks while the dialog stays open, so what an action notes down
            // about the dialog is from its last run.
            act_(*dialog);
        });
        timer_.start(10);
    }

    // Lets a test prove that a dialog really came up.
    bool answered = false;

private:
    std::function<void(QFileDialog&)> act_;
    QTimer timer_;
    int tries_ = 0;
};

TEST(QtFileDialogs, NameFilterFromDescriptionAndPatterns) {
    EXPECT_EQ(QtNameFilter(QStringLiteral("AVI Files"), QStringLiteral("*.avi")),
              QStringLiteral("AVI Files (*.avi)"));
    // Patterns are split at semicolons, trimmed, and joined with spaces as Qt expects; the empty
    // one after the last semicolon is dropped.
    EXPECT_EQ(QtNameFilter(QStringLiteral("Pictures"), QStringLiteral("*.jpg; *.jpeg;")),
              QStringLiteral("Pictures (*.jpg *.jpeg)"));
    // A description that already ends in its patterns must not get them twice.
    EXPECT_EQ(QtNameFilter(QStringLiteral("AVI Files (*.avi)"), QStringLiteral("*.avi")),
              QStringLiteral("AVI Files (*.avi)"));
    EXPECT_EQ(QtNameFilter(QStringLiteral("Pictures (*.jpg;*.jpeg)"), QStringLiteral("*.jpg;*.jpeg")),
              QStringLiteral("Pictures (*.jpg *.jpeg)"));
}

TEST(QtFileDialogs, SaveDialogAnsweredThroughTheRealDialog) {
    QTemporaryDir dir;
    // The temporary folder may be reached through a symbolic link; the resolved path makes the
    // text comparisons below hold.
    const QString folder = QDir(dir.path()).canonicalPath();
    cFileDlg dlg([folder] { return folder; });
    dlg.SetDefaultExt(QStringLiteral("avi"));
    dlg.SetDlgTitle(QStringLiteral("Choose a filename to save AVI to..."));
    dlg.SetFilter(QStringLiteral("AVI Files|*.avi"));

    QString seenTitle, seenFolder, seenFilter, proposed;
    bool confirmsOverwrite = false;
    FileDialogAnswerer answerer([&](QFileDialog& dialog) {
        seenTitle = dialog.windowTitle();
        seenFolder = dialog.directory().canonicalPath();
        seenFilter = dialog.selectedNameFilter();
        // Qt's option is the negative one, hence the inversion.
        confirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
        // Read before the next step replaces the proposed name.
        if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            proposed = name->text();
        TypeFileName(dialog, QStringLiteral("harbour"));
        static_cast<QDialog&>(dialog).accept(); // QFileDialog hides it; the override still runs
    });

    // The path goes in as the proposed name and comes back as the full path chosen; the title
    // receives the bare file name.
    QString path = QStringLiteral("TimeLapse.avi"), title;
    ASSERT_TRUE(dlg.VBGetSaveFileName(path, title));
    EXPECT_TRUE(answerer.answered);
    EXPECT_EQ(seenTitle, QStringLiteral("Choose a filename to save AVI to..."));
    EXPECT_EQ(seenFolder, folder);
    EXPECT_EQ(seenFilter, QStringLiteral("AVI Files (*.avi)"));
    EXPECT_EQ(proposed, QStringLiteral("TimeLapse.avi"));
    EXPECT_TRUE(confirmsOverwrite);
    EXPECT_EQ(path, folder + QStringLiteral("/harbour.avi"));
    EXPECT_EQ(title, QStringLiteral("harbour.avi"));
    // The filter index counts from 1, so 1 is the first and only type.
    EXPECT_EQ(dlg.FilterIndex(), 1);
}

TEST(QtFileDialogs, ATypedNameGetsTheEndingOfTheTypeChosen) {
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).canonicalPath();
    struct Case {
        const char* typed; // nullptr: the proposed name is kept
        int type;          // 0: left at the first, AVI
        const char* chosen;
    };
    // A name typed without an ending gets that of the chosen type, and one typed with .avi or .mp4
    // keeps it whatever the type. A proposed name the user left alone follows the type instead:
    // "TimeLapse.avi" with type 1 comes back as "TimeLapse.mp4".
    for (const Case& c : {Case{"harbour", 0, "harbour.avi"}, Case{"harbour", 1, "harbour.mp4"},
                          Case{"harbour.avi", 1, "harbour.avi"}, Case{"harbour.mp4", 0, "harbour.mp4"},
                          Case{nullptr, 1, "TimeLapse.mp4"}, Case{nullptr, 0, "TimeLapse.avi"}}) {
        // A new object for each case, so that no filter index is carried over from the one before.
        cFileDlg dlg([folder] { return folder; });
        dlg.SetDefaultExt(QStringLiteral("avi"));
        dlg.SetFilter(QStringLiteral("AVI Files|*.avi|MP4 movie (*.mp4)|*.mp4"));
        QStringList offered;
        FileDialogAnswerer answerer([&](QFileDialog& dialog) {
            offered = dialog.nameFilters();
            auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            // Returns from this action only. The dialog then stays open, and the answerer tries
            // again until it gives up.
            ASSERT_NE(types, nullptr);
            // As the user picks it: a pick sends the signals a change from code does not.
            types->setCurrentIndex(c.type);
            emit types->activated(c.type);
            emit types->textActivated(types->currentText());
            if (c.typed != nullptr) TypeFileName(dialog, QString::fromUtf8(c.typed));
            static_cast<QDialog&>(dialog).accept();
        });
        QString path = QStringLiteral("TimeLapse.avi"), title;
        ASSERT_TRUE(dlg.VBGetSaveFileName(path, title));
        EXPECT_EQ(offered, (QStringList{"AVI Files (*.avi)", "MP4 movie (*.mp4)"}));
        EXPECT_EQ(path, folder + '/' + QString::fromUtf8(c.chosen)) << (c.typed ? c.typed : "") << " as type " << c.type;
        // The combo box counts from 0, the filter index from 1.
        EXPECT_EQ(dlg.FilterIndex(), c.type + 1);
    }
}

TEST(QtFileDialogs, CancelledRealDialogAndOverwritePromptOff) {
    QTemporaryDir dir;
    cFileDlg dlg([&dir] { return dir.path(); });
    dlg.SetOverwritePrompt(false);
    // Starts with the opposite of the expected value, so the check below also shows that the
    // dialog was looked at.
    bool confirmsOverwrite = true;
    FileDialogAnswerer answerer([&](QFileDialog& dialog) {
        confirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
        dialog.reject();
    });
    QString path = QStringLiteral("TimeLapse.avi"), title;
    EXPECT_FALSE(dlg.VBGetSaveFileName(path, title));
    EXPECT_TRUE(answerer.answered);
    EXPECT_FALSE(confirmsOverwrite);
    // After a cancel the path holds a single NUL character: neither the proposed name nor an empty
    // string.
    EXPECT_EQ(path, QString(QChar(0)));
}

TEST(QtFileDialogs, OpenDialogsAskForExistingFilesAndPreviewShowsAPicture) {
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("frame.png"));
    // A real picture has to be on disk, as the preview is expected to load it.
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));

    // The request is filled by hand and given straight to QtFileDialogs, without a cFileDlg or an
    // OPENFILENAME record in between.
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::OpenPreview;
    request.title = QStringLiteral("Open");
    request.initialFolder = picture; // a remembered file path starts in its folder
    request.flags = OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT;
    request.filterDescriptions = {QStringLiteral("Pictures"), QStringLiteral("All")};
    request.filterPatterns = {QStringLiteral("*.png"), QStringLiteral("*.*")};
    // Counts from 1, so the second type, "All", has to be preselected.
    request.filterIndex = 2;

    // Starts with a mode other than the expected one, so the comparison below cannot pass by
    // default.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QString folder, filter;
    bool previewShown = false;
    FileDialogAnswerer answerer([&](QFileDialog& dialog) {
        mode = dialog.fileMode();
        folder = dialog.directory().path();
        filter = dialog.selectedNameFilter();
        // The name goes in first, because the preview checked next is that of the file it picks.
        TypeFileName(dialog, QFileInfo(picture).fileName());
        // Without such a label previewShown stays false and the test fails further down.
        if (auto* preview = dialog.findChild<QLabel*>(QStringLiteral("filePreview")))
            previewShown = !preview->pixmap().isNull();
        static_cast<QDialog&>(dialog).accept(); // QFileDialog hides it; the override still runs
    });
    QtFileDialogs dialogs;
    FileDialogAnswer answer;
    ASSERT_TRUE(dialogs.Run(request, answer));
    EXPECT_EQ(mode, QFileDialog::ExistingFiles);
    EXPECT_EQ(QDir(folder).canonicalPath(), QDir(dir.path()).canonicalPath());
    EXPECT_EQ(filter, QStringLiteral("All (*.*)"));
    EXPECT_TRUE(previewShown);
    EXPECT_EQ(QFileInfo(answer.path).canonicalFilePath(), QFileInfo(picture).canonicalFilePath());
    EXPECT_EQ(answer.filterIndex, 2);
    // Although several files were allowed, only one was picked; it is in the path, and otherPaths
    // holds just those beyond the first.
    EXPECT_TRUE(answer.otherPaths.isEmpty());
    EXPECT_FALSE(answer.readOnly);
}

} // namespace
} // namespace dialogs_test
