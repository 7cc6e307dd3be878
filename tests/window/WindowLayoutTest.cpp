// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/WindowFixture.h"

#include "window/CheckList.h"
#include "window/LabelColour.h"
#include "window/OutlineShape.h"
#include "window/PreviewImage.h"
#include "window/PreviewScrollBar.h"
#include "window/WindowLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
using WindowLayoutTest = WindowFixture;

// One control's expected rectangle and whether it shows in a window without pictures. The name is
// the Qt object name that findChild looks up. lstDIBList has no entry here; the resize test gives
// its rectangle in pixels.
struct Placement {
    const char* name;
    int left, top, width, height; // twips
    bool visible;
};

// Twips as laid out for the window, 15 to the pixel.
const Placement placements[] = {
    {"cmdFileOpen", 120, 4440, 4935, 315, true},
    {"lblStatus", 120, 6420, 4935, 285, true},
    {"cmdWriteAVI", 2400, 5160, 2655, 315, true},
    {"lblfps", 3690, 5580, 975, 315, true},
    {"txtFPS", 4695, 5580, 300, 285, true},
    {"pibjpg2bmp", 5280, 5520, 735, 615, false},
    {"Dirlist", 120, 480, 4935, 3915, true},
    {"Drvlist", 120, 120, 4935, 315, true},
    {"cmdMarkAll", 120, 4800, 1065, 315, true},
    {"cmdUnMarkAll", 1260, 4800, 1065, 315, true},
    {"cmdMarkEveryNth", 2400, 4800, 1995, 315, true},
    {"cmbEveryNth", 4425, 4800, 615, 315, true},
    {"lblReverse", 1440, 5940, 1380, 315, true},
    {"chkReverse", 2925, 5940, 255, 255, true},
    {"lblPreview", 5160, 6510, 8460, 375, false},
    {"lblFouteHB", 9120, 9480, 255, 255, false},
    {"HScroll1", 5160, 6240, 8460, 255, false},
    {"lblErrrorCheck", 180, 5580, 2655, 315, true},
    {"chkErrorChecking", 2925, 5580, 255, 255, true},
    {"cmdMarkRange", 120, 5160, 2205, 315, true},
    {"imgPreview", 5160, 120, 8460, 6345, true},
    {"Shape1", 120, 5520, 4935, 735, true},
    {"Shape2", 120, 6285, 4935, 480, true},
    // Beside chkReverse, under txtFPS.
    {"lblCaptureOrder", 3240, 5940, 1455, 315, true},
    {"chkCaptureOrder", 4725, 5940, 255, 255, true},
};

// Rounds to the nearest pixel. The table holds multiples of 15, so its values convert exactly:
// 8460 twips are 564 pixels and 6345 are 423.
int Px(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }

TEST_F(WindowLayoutTest, EveryControlStandsWhereTheLayoutPutsIt) {
    fMain& w = Construct();
    // Qt reports a child as visible only once its window is shown, so without this the visible
    // column would fail for every control marked true.
    w.show();
    EXPECT_EQ(w.size(), QSize(914, 633));
    for (const Placement& p : placements) {
        auto* control = w.findChild<QWidget*>(p.name);
        // Stops the test here, since the next line uses the pointer.
        ASSERT_NE(control, nullptr) << p.name;
        EXPECT_EQ(control->geometry(), QRect(Px(p.left), Px(p.top), Px(p.width), Px(p.height))) << p.name;
        EXPECT_EQ(control->isVisible(), p.visible) << p.name;
    }
    EXPECT_NE(w.findChild<QWidget*>("lstDIBList"), nullptr);
}

QRect PlacedAt(const Placement& p) { return QRect(Px(p.left), Px(p.top), Px(p.width), Px(p.height)); }

// Names the controls whose rectangles depend on the window's size. Those outside this list must
// stay at their table places however large the window becomes.
bool Grows(const char* name) {
    for (const char* growing : {"imgPreview", "HScroll1", "lblPreview", "lstDIBList"})
        if (std::string(name) == growing) return true;
    return false;
}

// Extra width goes in full to the preview group and to the list. Extra height is split two to one
// between them, and what lies below the preview moves down by the preview's share.
TEST_F(WindowLayoutTest, ThePreviewAndTheListTakeTheRoomOfALargerWindowAndGiveItBack) {
    fMain& w = Start();
    EXPECT_EQ(w.minimumSize(), QSize(914, 633)) << "the classic size is the smallest";
    EXPECT_EQ(w.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) << "and it can be maximised";

    w.resize(914 + 600, 633 + 300);
    // The rectangles below are worked out from this size, so they mean nothing if the platform
    // gave the window another one.
    ASSERT_EQ(w.size(), QSize(1514, 933));
    // 200 of the 300 pixels of height to the preview, 100 to the list; all the width to both.
    EXPECT_EQ(w.imgPreview->geometry(), QRect(344, 8, 564 + 600, 423 + 200));
    // The preview ends at 8 + 423 = 431 and the bar starts at 416, so they overlap by 15 pixels.
    // Both move by the same 200, which keeps the overlap.
    EXPECT_EQ(w.HScroll1->geometry(), QRect(344, 416 + 200, 564 + 600, 17)) << "over the preview's bottom";
    EXPECT_EQ(w.lblPreview->geometry(), QRect(344, 434 + 200, 564 + 600, 25));
    // The list starts lower by the preview's 200 and grows by its own 100. It ends at 656 + 269 =
    // 925, still 8 pixels above the window's lower edge.
    EXPECT_EQ(w.lstDIBList->geometry(), QRect(8, 456 + 200, 900 + 600, 169 + 100));
    for (const Placement& p : placements)
        if (!Grows(p.name)) {
            EXPECT_EQ(w.findChild<QWidget*>(p.name)->geometry(), PlacedAt(p)) << p.name;
        }

    // A height that does not divide evenly: of 7 extra pixels the preview gets 4, two thirds
    // rounded down, and the list gets the other 3. The list then ends at 460 + 172 = 632, so the
    // margin of 8 is kept.
    w.resize(1000, 640);
    EXPECT_EQ(w.imgPreview->geometry(), QRect(344, 8, 564 + 86, 423 + 4));
    EXPECT_EQ(w.lstDIBList->geometry(), QRect(8, 456 + 4, 900 + 86, 169 + 3));

    // Back at the classic size, or asked for less, everything is where it was.
    for (QSize size : {QSize(914, 633), QSize(600, 400)}) {
        // The minimum size turns the request for 600 x 400 into 914 x 633, so both rounds must end
        // with the same layout.
        w.resize(size);
        EXPECT_EQ(w.size(), QSize(914, 633));
        for (const Placement& p : placements)
            EXPECT_EQ(w.findChild<QWidget*>(p.name)->geometry(), PlacedAt(p)) << p.name;
        EXPECT_EQ(w.lstDIBList->geometry(), QRect(8, 456, 900, 169));
    }
    // Asked directly, without a window's minimum size in the way, the layout function must also
    // treat a smaller size as the classic one and not shrink anything.
    EXPECT_EQ(GrowingPlacesFor(QSize(100, 100)), GrowingPlacesFor(DefaultWindowSize));
}

TEST_F(WindowLayoutTest, ThePreviewShowsAPictureInItsOwnProportions) {
    struct Case {
        QSize picture, area;
        QRect drawn;
    };
    // The side that fills up first sets the scale, and the rest is split into two bands, rounding
    // down. 600 x 400 in 564 x 423 is limited by width: the height is 564 * 400 / 600 = 376, and
    // half of the 47 left over is 23. 640 x 480 in 1164 x 623 is limited by height: the width is
    // 830 and the left band (1164 - 830) / 2 = 167. An empty area gives an empty rectangle.
    const Case cases[] = {
        {{640, 480}, {564, 423}, {0, 0, 564, 423}},     // 4:3 fills the classic preview
        {{1280, 960}, {564, 423}, {0, 0, 564, 423}},
        {{600, 400}, {564, 423}, {0, 23, 564, 376}},    // 3:2, bands above and below
        {{400, 600}, {564, 423}, {141, 0, 282, 423}},   // upright, bands at the sides
        {{640, 480}, {1164, 623}, {167, 0, 830, 623}},  // a wide window
        {{16, 12}, {1164, 623}, {167, 0, 830, 623}},    // small pictures are drawn large
        {{640, 480}, {0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreviewImage::PictureRect(c.picture, c.area), c.drawn) << c.picture.width() << "x" << c.picture.height();

    // As painted: a 3:2 picture in the classic preview leaves the window's colour above and below.
    fMain& w = Start();
    QImage picture(600, 400, QImage::Format_RGB888);
    picture.fill(QColor(250, 0, 0));
    w.imgPreview->SetPicture(picture);
    // The picture covers rows 23 to 398 of the preview. In the middle column, row 10 is therefore
    // in the upper band, row 211 in the picture and row 412 in the lower band.
    const QImage shown = w.grab(w.imgPreview->geometry()).toImage();
    EXPECT_EQ(shown.pixelColor(282, 10), QColor(72, 91, 71));
    EXPECT_EQ(shown.pixelColor(282, 211), QColor(250, 0, 0));
    EXPECT_EQ(shown.pixelColor(282, 412), QColor(72, 91, 71));
}

// The picture is decoded at a reduced size that still covers the preview. 640 x 480 is enough for
// 564 x 423 but too narrow for 1164 x 623, so growing the window needs a new decode from the file.
TEST_F(WindowLayoutTest, AGrownPreviewShowsItsPictureDecodedAgainForItsSize) {
    AddPicture(WorkFolder(), "IMG_0001.jpg", 1280, 960);
    fMain& w = Start();
    ASSERT_TRUE(w.imgPreview->HasPicture());
    EXPECT_EQ(w.imgPreview->Picture().size(), QSize(640, 480)) << "half size covers the classic preview";
    // The view size is counted in device pixels, so on a high-density screen it is larger than the
    // widget's own size.
    EXPECT_EQ(w.imgPreview->ViewSize(), QSize(564, 423) * w.devicePixelRatio());

    w.resize(1514, 933);
    // The new decode is not expected at once after a resize. The wait keeps the event loop running
    // until it has happened.
    QTest::qWait(400);
    EXPECT_EQ(w.imgPreview->Picture().size(), QSize(1280, 960)) << "the whole picture for a preview of 1164 x 623";
    w.resize(914, 633);
    QTest::qWait(400);
    // Shrinking goes back to the half-size picture; the large one is not kept.
    EXPECT_EQ(w.imgPreview->Picture().size(), QSize(640, 480));
}

TEST_F(WindowLayoutTest, CtrlQClosesTheWindowAsItsCloseBoxDoes) {
    fMain& w = Start();
    w.activateWindow();
    // Qt delivers keyboard shortcuts only in the active window, so the key must not be sent
    // earlier.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Sent to the text field on purpose: the shortcut has to work while a field that takes typing
    // has the key press.
    QTest::keyClick(w.txtFPS, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(ReadSettings(), (WorkFolder() + "/\r\nUseErrorChecking\r\nFPS15\r\n").toUtf8()) << "shut down as a close does";
    EXPECT_EQ(w.txtFPS->text(), "15") << "no Q typed";
    EXPECT_EQ(programEnd.ends, 0);
}

TEST_F(WindowLayoutTest, ColoursAndFontsFollowTheScheme) {
    fMain& w = Start();
    const QColor greyGreen(72, 91, 71), khaki(154, 154, 104);
    EXPECT_EQ(w.palette().color(QPalette::Window), greyGreen);
    for (QWidget* c : std::initializer_list<QWidget*>{w.lblErrrorCheck, w.lblfps, w.lblReverse, w.lblStatus,
                                                      w.lblPreview, w.chkErrorChecking, w.chkReverse}) {
        EXPECT_EQ(c->palette().color(QPalette::Window), greyGreen) << c->objectName().toStdString();
        // A child widget paints its palette's window colour only when it fills its background; the
        // right palette alone would not show.
        EXPECT_TRUE(c->autoFillBackground());
    }
    // Lists and entry fields paint their background with the Base role, not with Window, so the
    // scheme has to set that role for them.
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
    // alignment() holds the horizontal and vertical flags together; the mask leaves the horizontal
    // part to compare.
    EXPECT_EQ(w.lblfps->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(w.lblStatus->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST_F(WindowLayoutTest, TooltipsReadAsWritten) {
    fMain& w = Construct();
    EXPECT_EQ(w.lblfps->toolTip(), "Frames per Second");
    EXPECT_EQ(w.cmdUnMarkAll->toolTip(), "Unmark every frame in the listbox to be included in the movie");
    EXPECT_EQ(w.lblReverse->toolTip(), "Create the movie backwards");
    // The box and its label are separate widgets, so each needs the tip for it to appear over
    // both.
    EXPECT_EQ(w.chkErrorChecking->toolTip(), w.lblErrrorCheck->toolTip());
    EXPECT_TRUE(w.chkErrorChecking->toolTip().startsWith("When UNchecked, Flickbrook will not check"));
}

TEST_F(WindowLayoutTest, TabWalksTheControlsInTheirOrderSkippingDisabledOnes) {
    // HScroll1 is hidden while there is no picture, and Tab passes over hidden controls. One
    // picture brings it into the walk.
    AddPicture(WorkFolder(), "a.jpg");
    fMain& w = Start();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The walk starts here and the expected list ends with the same control, which proves that the
    // order closes into a ring.
    w.cmdFileOpen->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w.cmdFileOpen);
    // Create Movie and the marking commands are disabled after start-up; labels take no focus.
    const char* expected[] = {"lstDIBList", "txtFPS",          "Dirlist",  "Drvlist",          "cmbEveryNth",
                              "chkReverse", "chkCaptureOrder", "HScroll1", "chkErrorChecking", "cmdFileOpen"};
    for (const char* name : expected) {
        // Each key goes to the control the previous Tab reached, as it would from a keyboard.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QWidget* focus = QApplication::focusWidget();
        // An editable combo box hands its focus to its line edit.
        if (focus->parentWidget() && focus->parentWidget()->objectName() == "cmbEveryNth") focus = focus->parentWidget();
        EXPECT_EQ(focus->objectName().toStdString(), name);
    }
}

TEST_F(WindowLayoutTest, TheCaptureOrderBoxIsNamedToldAndReachedByAltO) {
    fMain& w = Start();
    EXPECT_EQ(w.chkCaptureOrder->accessibleName(), "Order by capture time");
    // A label's Alt key acts on its buddy. Without this link Alt+O would not reach the box.
    EXPECT_EQ(w.lblCaptureOrder->buddy(), w.chkCaptureOrder);
    EXPECT_EQ(w.lblCaptureOrder->toolTip(), w.chkCaptureOrder->toolTip());
    EXPECT_TRUE(w.chkCaptureOrder->toolTip().contains("order they were taken"));
    EXPECT_EQ(w.chkCaptureOrder->palette().color(QPalette::Window), QColor(72, 91, 71));
    // The box has to start unchecked, or the check after Alt+O would prove nothing.
    EXPECT_FALSE(w.chkCaptureOrder->isChecked());
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_O, Qt::AltModifier);
    // The label clicks its box as a button shows a click: a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.chkCaptureOrder->isChecked(); }));
    EXPECT_EQ(QApplication::focusWidget(), w.chkCaptureOrder);
}

// Asks for three sizes the icon must hold itself, so that they need not be scaled from another
// one; further sizes would not fail the test.
TEST_F(WindowLayoutTest, IconHasThreeSizes) {
    fMain& w = Construct();
    const QList<QSize> sizes = w.windowIcon().availableSizes();
    for (QSize s : {QSize(48, 48), QSize(32, 32), QSize(16, 16)}) EXPECT_TRUE(sizes.contains(s));
}
} // namespace
