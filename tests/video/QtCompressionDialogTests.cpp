// SPDX-License-Identifier: GPL-3.0-or-later
// The real compression dialog, driven offscreen: preselection, what it shows for which
// compressor, and the answer it gives.
#include "video/QtCompressionDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Drives the compression dialog through its widgets and checks what they show, which are enabled
// and what choice comes back. Offers() supplies the compressors, and their order matters because
// tests select them by index; the second flag goes with the key frame control and the last with
// the even-size note. Widgets are found by object name and type, and Choice() reads the controls'
// state. Tests of visibility and focus must show the dialog first, and those that run it modally
// need a timer to end it.
std::vector<CompressorOffer> Offers() {
    return {{0x20424944, "Full Frames (Uncompressed)", false, false, false, false},
            {0x47504A4D, "Motion JPEG", true, false, true, false},
            {0x44495658, "MPEG-4 Part 2", true, true, true, false},
            {0x34363248, "H.264", true, true, true, true}};
}

// Looks through all descendants for a widget with this name that is also a T. A miss is recorded
// as a failure but the test goes on with a null pointer, so callers that keep the pointer assert
// it before use.
template <class T> T* Find(QWidget& dialog, const char* name) {
    T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

TEST(QtCompressionDialog, ShowsThePreselectedChoiceAndWhatTheCompressorHas) {
    CompressionChoice choice;
    // The code of the Motion JPEG offer: preselection goes by code, not by place in the list.
    choice.fccHandler = 0x47504A4D;
    // Quality is a hundred times finer than the slider: 6000 shows as 60, and a slider at 90 gives
    // back 9000.
    choice.quality = 6000;
    // The 3 asks for both the key frame interval and the data rate; with 0 the dialog hides them.
    QtCompressionDialog dialog(Offers(), 3, choice);
    EXPECT_EQ(dialog.windowTitle(), "Video Compression");
    auto* compressor = Find<QComboBox>(dialog, "cmbCompressor");
    auto* quality = Find<QSlider>(dialog, "sldQuality");
    auto* keys = Find<QCheckBox>(dialog, "chkKeyFrameEvery");
    auto* rate = Find<QCheckBox>(dialog, "chkDataRate");
    ASSERT_TRUE(compressor && quality && keys && rate);
    EXPECT_EQ(compressor->currentText(), "Motion JPEG");
    EXPECT_EQ(quality->value(), 60);
    EXPECT_TRUE(quality->isEnabled());
    EXPECT_FALSE(keys->isEnabled()) << "Motion JPEG has only key frames";
    EXPECT_TRUE(rate->isEnabled());

    // From here the choice changes in the open dialog, so the controls must follow each selection
    // and not just the initial one: index 0 is the uncompressed offer, index 2 is MPEG-4.
    compressor->setCurrentIndex(0);
    EXPECT_FALSE(quality->isEnabled());
    EXPECT_FALSE(rate->isEnabled());
    compressor->setCurrentIndex(2);
    EXPECT_TRUE(keys->isEnabled());
}

TEST(QtCompressionDialog, SaysWhichCompressorRoundsOddSizesUpToEven) {
    QtCompressionDialog dialog(Offers(), 3, CompressionChoice{});
    // A child of a hidden window reports itself as not visible, so without this the note would
    // seem hidden for H.264 too.
    dialog.show();
    auto* compressor = Find<QComboBox>(dialog, "cmbCompressor");
    auto* note = Find<QLabel>(dialog, "lblEvenSizeNote");
    ASSERT_TRUE(compressor && note);
    for (int i = 0; i < compressor->count(); ++i) {
        compressor->setCurrentIndex(i);
        EXPECT_EQ(note->isVisible(), compressor->currentText() == "H.264")
            << compressor->currentText().toStdString();
    }
    // H.264 is the last offer, so the loop has left it selected when the text is read.
    EXPECT_TRUE(note->text().contains("rounds")) << note->text().toStdString();
}

TEST(QtCompressionDialog, HidesIntervalAndDataRateUnlessAsked) {
    QtCompressionDialog dialog(Offers(), 0, CompressionChoice{});
    // Shown first so that "not visible" means the dialog hid the controls, not that the whole
    // window is still hidden.
    dialog.show();
    EXPECT_FALSE(Find<QCheckBox>(dialog, "chkKeyFrameEvery")->isVisible());
    EXPECT_FALSE(Find<QCheckBox>(dialog, "chkDataRate")->isVisible());
    QtCompressionDialog both(Offers(), 3, CompressionChoice{});
    both.show();
    EXPECT_TRUE(Find<QCheckBox>(both, "chkKeyFrameEvery")->isVisible());
    EXPECT_TRUE(Find<QSpinBox>(both, "spnDataRate")->isVisible());
}

TEST(QtCompressionDialog, AcceptedDialogGivesTheControlsChoice) {
    QtCompressionDialog dialog(Offers(), 3, CompressionChoice{});
    // Index 2 is the MPEG-4 offer, which has key frame control; its code is expected back below.
    Find<QComboBox>(dialog, "cmbCompressor")->setCurrentIndex(2);
    Find<QSlider>(dialog, "sldQuality")->setValue(90);
    Find<QCheckBox>(dialog, "chkKeyFrameEvery")->setChecked(true);
    Find<QSpinBox>(dialog, "spnKeyFrameEvery")->setValue(30);
    Find<QCheckBox>(dialog, "chkDataRate")->setChecked(true);
    Find<QSpinBox>(dialog, "spnDataRate")->setValue(500);
    // accept() has to come while exec() is running. A zero timer is delivered by the event loop
    // that exec() starts.
    QTimer::singleShot(0, &dialog, &QDialog::accept);
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    const CompressionChoice c = dialog.Choice();
    EXPECT_EQ(c.fccHandler, 0x44495658u);
    EXPECT_EQ(c.quality, 9000);
    EXPECT_TRUE(c.useKeyFrameEvery);
    EXPECT_EQ(c.keyFrameEvery, 30);
    EXPECT_TRUE(c.useDataRate);
    // The box counts units of 1024 bytes: 500 becomes 512000 bytes per second.
    EXPECT_EQ(c.bytesPerSecond, 500 * 1024);
}

// Frame size and flicker smoothing, below the compressor and its quality: the pictures' size and
// no smoothing unless preselected, every fit offered, each explained, and the answer given back.
TEST(QtCompressionDialog, OffersFrameSizesAndFlickerSmoothing) {
    QtCompressionDialog plain(Offers(), 3, CompressionChoice{});
    auto* size = Find<QComboBox>(plain, "cmbFrameSize");
    auto* smooth = Find<QCheckBox>(plain, "chkSmoothFlicker");
    ASSERT_TRUE(size && smooth);
    QStringList texts;
    // Each entry needs a tooltip of its own, besides the one on the combo box checked further
    // down.
    for (int i = 0; i < size->count(); ++i) {
        texts << size->itemText(i);
        EXPECT_FALSE(size->itemData(i, Qt::ToolTipRole).toString().isEmpty())
            << size->itemText(i).toStdString();
    }
    // One comparison covers wording, number and order. The order matters to the tests that pick a
    // size by index or arrow key.
    EXPECT_EQ(texts, (QStringList{"Same as the pictures", QString::fromUtf8("Fit within 3840 × 2160"),
                                  QString::fromUtf8("Fit within 2560 × 1440"),
                                  QString::fromUtf8("Fit within 1920 × 1080"),
                                  QString::fromUtf8("Fit within 1280 × 720")}));
    EXPECT_EQ(size->currentIndex(), 0);
    EXPECT_FALSE(smooth->isChecked());
    // The ampersand makes S the mnemonic, which the keyboard tests press as Alt+S.
    EXPECT_EQ(smooth->text(), "&Smooth flicker");
    EXPECT_FALSE(size->toolTip().isEmpty());
    EXPECT_FALSE(smooth->toolTip().isEmpty());
    // Choice() can be read without running the dialog, as it reflects the controls as they stand.
    EXPECT_EQ(plain.Choice().frameSize, FrameSizeFit::SameAsPictures);
    EXPECT_FALSE(plain.Choice().smoothFlicker);

    CompressionChoice choice;
    choice.frameSize = FrameSizeFit::Fit1920x1080;
    choice.smoothFlicker = true;
    QtCompressionDialog preselected(Offers(), 3, choice);
    EXPECT_EQ(Find<QComboBox>(preselected, "cmbFrameSize")->currentText(),
              QString::fromUtf8("Fit within 1920 × 1080"));
    EXPECT_TRUE(Find<QCheckBox>(preselected, "chkSmoothFlicker")->isChecked());
    // Moving both controls away from their preselected values shows that Choice() follows them and
    // doesn't just hand back what was passed in. Index 4 is the last fit, 1280 × 720.
    Find<QComboBox>(preselected, "cmbFrameSize")->setCurrentIndex(4);
    Find<QCheckBox>(preselected, "chkSmoothFlicker")->setChecked(false);
    EXPECT_EQ(preselected.Choice().frameSize, FrameSizeFit::Fit1280x720);
    EXPECT_FALSE(preselected.Choice().smoothFlicker);
}

// Keyboard alone: Tab reaches both after the quality, Alt+F and Alt+S go to them, arrows and
// Space change them.
TEST(QtCompressionDialog, FrameSizeAndSmoothingAreKeyboardUsable) {
    QtCompressionDialog dialog(Offers(), 3, CompressionChoice{});
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // QApplication::focusWidget() is null until one of the application's windows is active, so the
    // key presses below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* quality = Find<QSlider>(dialog, "sldQuality");
    auto* size = Find<QComboBox>(dialog, "cmbFrameSize");
    auto* smooth = Find<QCheckBox>(dialog, "chkSmoothFlicker");
    ASSERT_TRUE(quality && size && smooth);
    // Starting from the slider ties the test to the order quality, frame size, smoothing, whatever
    // comes before them.
    quality->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), size);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), smooth);

    QTest::keyClick(&dialog, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), size);
    // On a closed combo box Down moves one entry on, from index 0 to 1, the 3840 × 2160 fit.
    QTest::keyClick(size, Qt::Key_Down);
    EXPECT_EQ(dialog.Choice().frameSize, FrameSizeFit::Fit3840x2160);
    QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), smooth);
    // A check box's mnemonic clicks it, as a short animated press.
    for (int i = 0; i < 50 && !dialog.Choice().smoothFlicker; ++i)
        QTest::qWait(20);
    // The loop gives the animated press about a second, 50 waits of 20 ms. If it runs out, this
    // check is what fails.
    EXPECT_TRUE(dialog.Choice().smoothFlicker);
    // Space toggles the box on key release, which keyClick includes, so no wait is needed.
    QTest::keyClick(smooth, Qt::Key_Space);
    EXPECT_FALSE(dialog.Choice().smoothFlicker);
}

// Every control can be reached with its own Alt shortcut, tells a screen reader what it is, and
// says in its tooltip what it does.
TEST(QtCompressionDialog, EveryControlHasAShortcutANameAndATip) {
    CompressionChoice choice;
    // A disabled control can't take the focus, so a compressor lacking one of the features would
    // make its shortcut fail.
    choice.fccHandler = 0x34363248; // H.264: every control is enabled
    QtCompressionDialog dialog(Offers(), 3, choice);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    struct Case {
        Qt::Key shortcut;
        const char* control;
    };
    const Case cases[] = {
        {Qt::Key_P, "cmbCompressor"},   {Qt::Key_Q, "sldQuality"},       {Qt::Key_F, "cmbFrameSize"},
        {Qt::Key_S, "chkSmoothFlicker"}, {Qt::Key_K, "chkKeyFrameEvery"}, {Qt::Key_D, "chkDataRate"},
    };
    for (const Case& c : cases) {
        auto* control = Find<QWidget>(dialog, c.control);
        ASSERT_NE(control, nullptr);
        // Taking the focus elsewhere first proves that the shortcut moved it. Otherwise a control
        // that already had the focus would pass.
        dialog.findChild<QWidget*>("buttons")->setFocus();
        // For the check boxes the shortcut also starts a press, but the focus moves at once, so
        // there is nothing to wait for.
        QTest::keyClick(&dialog, c.shortcut, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), control) << c.control;
        EXPECT_FALSE(control->toolTip().isEmpty()) << c.control;
    }
    // A slider or spin box has no caption of its own, unlike a check box, whose text can serve as
    // its accessible name.
    for (const char* input : {"sldQuality", "spnKeyFrameEvery", "spnDataRate"}) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Find<QWidget>(dialog, input));
        ASSERT_NE(accessible, nullptr) << input;
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << input;
        EXPECT_FALSE(Find<QWidget>(dialog, input)->toolTip().isEmpty()) << input;
    }
}

// The chooser runs the dialog modally; a timer answers it once it is up.
TEST(QtCompressionChooser, OkGivesTheChoiceCancelKeepsIt) {
    for (bool ok : {true, false}) {
        QTimer timer;
        // The timer repeats because a tick may come before the dialog is up; the handler then
        // returns and the next tick tries again.
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [ok] {
            auto* dialog = qobject_cast<QtCompressionDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            // The selection changes in both passes, so the cancelled one shows that a change made
            // in the dialog is dropped.
            dialog->findChild<QComboBox*>("cmbCompressor")->setCurrentIndex(1);
            ok ? dialog->accept() : dialog->reject();
        });
        // Must run before Choose(), which doesn't return until the dialog is answered.
        timer.start();
        CompressionChoice choice;
        choice.fccHandler = 0x20424944;
        QtCompressionChooser chooser;
        EXPECT_EQ(chooser.Choose(Offers(), 3, choice), ok);
        EXPECT_EQ(choice.fccHandler, ok ? 0x47504A4Du : 0x20424944u);
    }
}

} // namespace
