// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/fMain.h"

#include "window/CheckList.h"
#include "window/DriveList.h"
#include "window/FolderList.h"
#include "window/OutlineShape.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
// Paints the window in its fixed two-colour scheme: grey-green for the form, its labels and check
// boxes, khaki for the lists and entry fields, white for both outlines. Each helper edits a copy
// of the widget's own palette and sets it back, so roles it doesn't name keep their colours.
const QColor GreyGreen(72, 91, 71);
const QColor Khaki(154, 154, 104);

void SetBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::WindowText, Qt::black);
    widget->setPalette(palette);
    // Child widgets let their parent show through by default; without this the Window colour would
    // not be filled in behind them.
    widget->setAutoFillBackground(true);
}

void SetFieldBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    // Lists and line edits paint their background with Base, while a combo box may use Button, so
    // both roles get the colour.
    palette.setColor(QPalette::Button, colour);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    widget->setPalette(palette);
}
} // namespace

void fMain::ApplyColours() {
    SetBackground(this, GreyGreen);
    for (QWidget* w : std::initializer_list<QWidget*>{lblErrrorCheck, lblfps, lblReverse, lblStatus, lblPreview,
                                                      chkErrorChecking, chkReverse})
        SetBackground(w, GreyGreen);
    for (QWidget* w : std::initializer_list<QWidget*>{lblCaptureOrder, chkCaptureOrder})
        SetBackground(w, GreyGreen);
    for (QWidget* w : std::initializer_list<QWidget*>{Drvlist, Dirlist, lstDIBList, txtFPS, cmbEveryNth})
        SetFieldBackground(w, Khaki);
    Shape1->SetBorderColor(Qt::white);
    Shape2->SetBorderColor(Qt::white);
}
