// SPDX-License-Identifier: GPL-3.0-or-later
// The button, the real Qt save dialog and the movie, end to end.
#include "movie/MovieFixture.h"

#include "platform/QtFileDialogs.h"
#include "support/DialogAnswerer.h"
#include "window/FolderList.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using MovieRealDialogTest = MovieFixture;

TEST_F(MovieRealDialogTest, ButtonClickSavesThroughTheRealDialogInThePictureFolder) {
    const QStringList pictures = MakePictures("pics", 3);
    QtFileDialogs realDialogs;
    WindowServices services{messages, inputs, realDialogs, compression, shell, programEnd, volumes};
    fMain w(services, environment);
    w.Load();
    const QString folder = Root() + "/pics";
    w.Dirlist->SetPath(folder);
    LoadList(w, pictures, {0, 1, 2});
    compression.Answer(FullFrames);

    QString seenTitle, seenFolder, proposed;
    const AnswerWhenShown<QFileDialog> answerer([&](QFileDialog& dialog) {
        seenTitle = dialog.windowTitle();
        seenFolder = dialog.directory().canonicalPath();
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        proposed = name->text();
        // Typed as a user would: selectFile leaves the field alone while it has the focus. The
        // full path; the folder the dialog opened in is checked on its own (seenFolder).
        name->setText(folder + QStringLiteral("/harbour"));
        static_cast<QDialog&>(dialog).accept();
    });

    QTest::mouseClick(w.cmdWriteAVI, Qt::LeftButton);

    EXPECT_EQ(seenTitle.toStdString(), "Choose a filename to save AVI to...");
    EXPECT_EQ(seenFolder, QDir(folder).canonicalPath());
    EXPECT_EQ(proposed.toStdString(), "TimeLapse.avi");
    const QString movie = QDir(folder).canonicalPath() + "/harbour.avi";
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(QFileInfo(shell.opened[0]).canonicalFilePath().toStdString(), movie.toStdString());
    EXPECT_TRUE(messages.shown.empty());
    ExpectFrames(movie, pictures, 32, 24);
    w.hide();
}

} // namespace
