// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/WindowFixture.h"

#include "window/LabelColour.h"
#include "window/OutlineShape.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
using WindowLayoutTest = WindowFixture;

struct Placement {
    const char* name;
    int left, top, width, height; // twips
    bool visible;
};

// Twips as laid out for the window, 15 to the pixel.
const Placement placements[] = {
    {"cmdFileOpen", 120, 4440, 4935, 315, true},    {"lblStatus", 120, 6420, 4935, 285, true},
    {"cmdWriteAVI", 2400, 5160, 2655, 315, true},   {"lblfps", 3690, 5580, 975, 315, true},
    {"txtFPS", 4695, 5580, 300, 285, true},         {"pibjpg2bmp", 5280, 5520, 735, 615, false},
    {"Dirlist", 120, 480, 4935, 3915, true},        {"Drvlist", 120, 120, 4935, 315, true},
    {"cmdMarkAll", 120, 4800, 1065, 315, true},     {"cmdUnMarkAll", 1260, 4800, 1065, 315, true},
    {"cmdMarkEveryNth", 2400, 4800, 1995, 315, true}, {"cmbEveryNth", 4425, 4800, 615, 315, true},
    {"lblReverse", 1440, 5940, 1380, 315, true},    {"chkReverse", 2925, 5940, 255, 255, true},
    {"lblPreview", 5160, 6510, 8460, 375, false},   {"lblFouteHB", 9120, 9480, 255, 255, false},
    {"HScroll1", 5160, 6240, 8460, 255, false},     {"lblErrrorCheck", 180, 5580, 2655, 315, true},
    {"chkErrorChecking", 2925, 5580, 255, 255, true}, {"cmdMarkRange", 120, 5160, 2205, 315, true},
    {"imgPreview", 5160, 120, 8460, 6345, true},    {"Shape1", 120, 5520, 4935, 735, true},
    {"Shape2", 120, 6285, 4935, 480, true},
};

int Px(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }

TEST_F(WindowLayoutTest, EveryControlStandsWhereTheLayoutPutsIt) {
    fMain& w = Construct();
    w.show();
    EXPECT_EQ(w.size(), QSize(914, 633));
    for (const Placement& p : placements) {
        auto* control = w.findChild<QWidget*>(p.name);
        ASSERT_NE(control, nullptr) << p.name;
        EXPECT_EQ(control->geometry(), QRect(Px(p.left), Px(p.top), Px(p.width), Px(p.height))) << p.name;
        EXPECT_EQ(control->isVisible(), p.visible) << p.name;
    }
    EXPECT_NE(w.findChild<QWidget*>("lstDIBList"), nullptr);
}

TEST_F(WindowLayoutTest, ColoursAndFontsFollowTheScheme) {
    fMain& w = Start();
    const QColor greyGreen(72, 91, 71), khaki(154, 154, 104);
    EXPECT_EQ(w.palette().color(QPalette::Window), greyGreen);
    for (QWidget* c : std::initializer_list<QWidget*>{w.lblErrrorCheck, w.lblfps, w.lblReverse, w.lblStatus,
                                                      w.lblPreview, w.chkErrorChecking, w.chkReverse}) {
        EXPECT_EQ(c->palette().color(QPalette::Window), greyGreen) << c->objectName().toStdString();
        EXPECT_TRUE(c->autoFillBackground());
    }
    for (QWidget* c : std::initializer_list<QWidget*>{w.findChild<QWidget*>("Drvlist"), w.findChild<QWidget*>("Dirlist"),
                                                      w.findChild<QWidget*>("lstDIBList"), w.findChild<QWidget*>("txtFPS"),
                                                      w.findChild<QWidget*>("cmbEveryNth")})
        EXPECT_EQ(c->palette().color(QPalette::Base), khaki) << c->objectName().toStdString();
    EXPECT_EQ(w.Shape1->BorderColor(), QColor(Qt::white));
    EXPECT_EQ(w.Shape2->BorderColor(), QColor(Qt::white));
    EXPECT_EQ(TextColour(w.lblPreview), QColor(Qt::black));
    EXPECT_TRUE(w.lblPreview->font().bold());
    EXPECT_DOUBLE_EQ(w.lblPreview->font().pointSizeF(), 12);
    EXPECT_DOUBLE_EQ(w.lblStatus->font().pointSizeF(), 9.75);
    EXPECT_EQ(w.lblfps->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(w.lblStatus->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST_F(WindowLayoutTest, TooltipsReadAsWritten) {
    fMain& w = Construct();
    EXPECT_EQ(w.lblfps->toolTip(), "Frames per Second");
    EXPECT_EQ(w.cmdUnMarkAll->toolTip(), "Unmark every frame in the listbox to be included in the movie");
    EXPECT_EQ(w.lblReverse->toolTip(), "Create the movie backwards");
    EXPECT_EQ(w.chkErrorChecking->toolTip(), w.lblErrrorCheck->toolTip());
    EXPECT_TRUE(w.chkErrorChecking->toolTip().startsWith("When UNchecked, Flickbrook will not check"));
}

TEST_F(WindowLayoutTest, TabWalksTheControlsInTheirOrderSkippingDisabledOnes) {
    AddPicture(WorkFolder(), "a.jpg");
    fMain& w = Start();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.cmdFileOpen->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w.cmdFileOpen);
    // Create Movie and the marking commands are disabled after start-up; labels take no focus.
    const char* expected[] = {"lstDIBList", "txtFPS", "Dirlist", "Drvlist", "cmbEveryNth", "chkReverse",
                              "HScroll1", "chkErrorChecking", "cmdFileOpen"};
    for (const char* name : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QWidget* focus = QApplication::focusWidget();
        // An editable combo box hands its focus to its line edit.
        if (focus->parentWidget() && focus->parentWidget()->objectName() == "cmbEveryNth") focus = focus->parentWidget();
        EXPECT_EQ(focus->objectName().toStdString(), name);
    }
}

TEST_F(WindowLayoutTest, IconHasThreeSizes) {
    fMain& w = Construct();
    const QList<QSize> sizes = w.windowIcon().availableSizes();
    for (QSize s : {QSize(48, 48), QSize(32, 32), QSize(16, 16)}) EXPECT_TRUE(sizes.contains(s));
}
} // namespace
