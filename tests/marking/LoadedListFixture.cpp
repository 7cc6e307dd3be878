// SPDX-License-Identifier: GPL-3.0-or-later
#include "marking/LoadedListFixture.h"

#include "window/CheckList.h"
#include "window/FolderList.h"
#include "window/LabelColour.h"
#include "window/PreviewImage.h"
#include "window/PreviewScrollBar.h"

#include <QLabel>

// Builds a folder of small numbered pictures, opens it in the window and reads back what the
// window shows. ShowPictures creates the files, starts the window and shows the folder, and
// LoadPictures goes on to fill the list. They share folder_, from which PicturePath builds its
// paths, so a folder must be shown before a path is asked for. Zero padding keeps names in picture
// order: index 8 gives p009.jpg and index 9 gives p010.jpg.
QString LoadedListFixture::PictureName(int i) {
    return QStringLiteral("p%1.jpg").arg(i + 1, 3, 10, QChar('0'));
}

QString LoadedListFixture::ShowPictures(int count) {
    folder_ = MakeFolder(QStringLiteral("pictures"));
    for (int i = 0; i < count; ++i)
        AddPicture(folder_, PictureName(i), 32, 24, static_cast<uint32_t>(i + 1));
    Start();
    ShowFolder(folder_);
    return folder_;
}

QString LoadedListFixture::LoadPictures(int count) {
    ShowPictures(count);
    Window().cmdFileOpen_Click();
    return folder_;
}

void LoadedListFixture::ShowFolder(const QString& folder) {
    folder_ = folder;
    Window().Dirlist->SetPath(folder);
}

QString LoadedListFixture::Marks() {
    QString marks;
    for (int i = 0; i < Window().lstDIBList->ListCount(); ++i)
        marks += Window().lstDIBList->Selected(i) ? '1' : '0';
    return marks;
}

void LoadedListFixture::SetMarks(const QString& pattern) {
    // The pattern sets the length: entries beyond its end keep their marks.
    for (int i = 0; i < pattern.size(); ++i)
        Window().lstDIBList->SetSelected(i, pattern[i] == '1');
}

bool LoadedListFixture::PreviewShows(const QString& path) {
    const QImage& shown = Window().imgPreview->Picture();
    // A blank preview is ruled out first, because two null images compare equal.
    return !shown.isNull() && shown == Window().LoadPreviewPicture(path);
}

QString LoadedListFixture::Label() {
    return Window().lblPreview->text();
}
QColor LoadedListFixture::LabelColour() {
    return TextColour(Window().lblPreview);
}
int LoadedListFixture::Focus() {
    return Window().lstDIBList->ListIndex();
}
int LoadedListFixture::Scroller() {
    return Window().HScroll1->Value();
}

void LoadedListFixture::ExpectListSettled() {
    fMain& w = Window();
    EXPECT_EQ(w.lstDIBList->layoutMode(), QListView::SinglePass);
    EXPECT_STREQ(w.lstDIBList->itemDelegate()->metaObject()->className(), "QStyledItemDelegate");
    for (QWidget* painted : std::initializer_list<QWidget*>{w.lstDIBList, w.HScroll1, w.lblPreview})
        EXPECT_TRUE(painted->updatesEnabled()) << painted->objectName().toStdString();
}
