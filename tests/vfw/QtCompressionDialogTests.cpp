// The real compression dialog, driven offscreen: preselection, what it shows for which
// compressor, and the answer it gives.
#include "platform/vfw/QtCompressionDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The tests pick entries by index, so the order counts. The codes hold their first letter in the
// lowest byte: 0x47504A4D is "MJPG". As the tests below show, the four flags stand for quality,
// key frame interval, data rate and rounding odd sizes up to even.
std::vector<CompressorOffer> Offers() {
    return {{0x20424944, "Full Frames (Uncompressed)", false, false, false, false},
            {0x47504A4D, "Motion JPEG", true, false, true, false},
            {0x44495658, "MPEG-4 Part 2", true, true, true, false},
            {0x34363248, "H.264", true, true, true, true}};
}

// A missing widget is reported by name and comes back as null without ending the test, so several
// lookups in a row can each report before an ASSERT stops.
template <class T> T* Find(QWidget& dialog, const char* name) {
    T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

TEST(QtCompressionDialog, ShowsThePreselectedChoiceAndWhatTheCompressorHas) {
    CompressionChoice choice;
    choice.fccHandler = 0x47504A4D;
    choice.quality = 6000;
    QtCompressionDialog dialog(Offers(), 3, choice);
    EXPECT_EQ(dialog.windowTitle(), "Video Compression");
    auto* compressor = Find<QComboBox>(dialog, "cmbCompressor");
    auto* quality = Find<QSlider>(dialog, "sldQuality");
    auto* keys = Find<QCheckBox>(dialog, "chkKeyFrameEvery");
    auto* rate = Find<QCheckBox>(dialog, "chkDataRate");
    ASSERT_TRUE(compressor && quality && keys && rate);
    EXPECT_EQ(compressor->currentText(), "Motion JPEG");
    // One slider step is 100 units of quality: 6000 / 100 = 60.
    EXPECT_EQ(quality->value(), 60);
    EXPECT_TRUE(quality->isEnabled());
    EXPECT_FALSE(keys->isEnabled()) << "Motion JPEG has only key frames";
    EXPECT_TRUE(rate->isEnabled());

    // Changing the entry must update the other controls at once, without the dialog being shown or
    // reopened.
    compressor->setCurrentIndex(0);
    EXPECT_FALSE(quality->isEnabled());
    EXPECT_FALSE(rate->isEnabled());
    compressor->setCurrentIndex(2);
    EXPECT_TRUE(keys->isEnabled());
}

TEST(QtCompressionDialog, SaysWhichCompressorRoundsOddSizesUpToEven) {
    QtCompressionDialog dialog(Offers(), 3, CompressionChoice{});
    // A child of a window that is not shown is never visible, so without show() the H.264 entry
    // would fail the check below.
    dialog.show();
    auto* compressor = Find<QComboBox>(dialog, "cmbCompressor");
    auto* note = Find<QLabel>(dialog, "lblEvenSizeNote");
    ASSERT_TRUE(compressor && note);
    // Walking through the entries checks that the note goes away as well as that it appears.
    for (int i = 0; i < compressor->count(); ++i) {
        compressor->setCurrentIndex(i);
        EXPECT_EQ(note->isVisible(), compressor->currentText() == "H.264") << compressor->currentText().toStdString();
    }
    EXPECT_TRUE(note->text().contains("rounds")) << note->text().toStdString();
}

TEST(QtCompressionDialog, HidesIntervalAndDataRateUnlessAsked) {
    QtCompressionDialog dialog(Offers(), 0, CompressionChoice{});
    // Shown first, so that an invisible box means it was hidden and not merely that its window is
    // closed.
    dialog.show();
    EXPECT_FALSE(Find<QCheckBox>(dialog, "chkKeyFrameEvery")->isVisible());
    EXPECT_FALSE(Find<QCheckBox>(dialog, "chkDataRate")->isVisible());
    // The second argument decides about the extra controls: 0 hides both, 3 shows both.
    QtCompressionDialog both(Offers(), 3, CompressionChoice{});
    both.show();
    EXPECT_TRUE(Find<QCheckBox>(both, "chkKeyFrameEvery")->isVisible());
    EXPECT_TRUE(Find<QSpinBox>(both, "spnDataRate")->isVisible());
}

TEST(QtCompressionDialog, AcceptedDialogGivesTheControlsChoice) {
    QtCompressionDialog dialog(Offers(), 3, CompressionChoice{});
    Find<QComboBox>(dialog, "cmbCompressor")->setCurrentIndex(2);
    Find<QSlider>(dialog, "sldQuality")->setValue(90);
    Find<QCheckBox>(dialog, "chkKeyFrameEvery")->setChecked(true);
    Find<QSpinBox>(dialog, "spnKeyFrameEvery")->setValue(30);
    Find<QCheckBox>(dialog, "chkDataRate")->setChecked(true);
    Find<QSpinBox>(dialog, "spnDataRate")->setValue(500);
    // The timer is set before exec() because exec() blocks; it fires once the dialog's own event
    // loop runs.
    QTimer::singleShot(0, &dialog, &QDialog::accept);
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    const CompressionChoice c = dialog.Choice();
    EXPECT_EQ(c.fccHandler, 0x44495658u);
    EXPECT_EQ(c.quality, 9000);
    EXPECT_TRUE(c.useKeyFrameEvery);
    EXPECT_EQ(c.keyFrameEvery, 30);
    EXPECT_TRUE(c.useDataRate);
    // The box counts in units of 1024 bytes: 500 gives 512000 bytes per second.
    EXPECT_EQ(c.bytesPerSecond, 500 * 1024);
}

// The chooser runs the dialog modally; a timer answers it once it is up.
TEST(QtCompressionChooser, OkGivesTheChoiceCancelKeepsIt) {
    for (bool ok : {true, false}) {
        QTimer timer;
        timer.setInterval(10);
        // The timer repeats because a tick may come before the dialog is the active modal widget;
        // such a tick does nothing and the next one tries again.
        QObject::connect(&timer, &QTimer::timeout, [ok] {
            auto* dialog = qobject_cast<QtCompressionDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            // The entry is changed in both rounds, so the cancelled one proves that a changed
            // selection does not reach the caller's choice.
            dialog->findChild<QComboBox*>("cmbCompressor")->setCurrentIndex(1);
            ok ? dialog->accept() : dialog->reject();
        });
        // Started ahead of Choose(), which does not return until the dialog is answered.
        timer.start();
        CompressionChoice choice;
        choice.fccHandler = 0x20424944;
        QtCompressionChooser chooser;
        EXPECT_EQ(chooser.Choose(Offers(), 3, choice), ok);
        EXPECT_EQ(choice.fccHandler, ok ? 0x47504A4Du : 0x20424944u);
    }
}

} // namespace
