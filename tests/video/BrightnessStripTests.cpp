// SPDX-License-Identifier: GPL-3.0-or-later
// The compression dialog's brightness strip: shown below "Smooth flicker" while it is checked,
// filled in from a brightness source while the dialog stays open, never waited for.
#include "video/BrightnessStrip.h"
#include "video/QtCompressionDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

std::vector<CompressorOffer> Offers() {
    return {{0x20424944, "Full Frames (Uncompressed)", false, false, false, false}};
}

// Ten frames, the first `measured` of them measured, all of them planned once all are.
BrightnessPlot PlotOf(int measured) {
    // Frames alternate between 100 and 110, with index 6 at 200 as the one outlier; the summary
    // counts from 1 and calls it frame 7. Frames not yet measured keep the default value of their
    // point.
    BrightnessPlot plot;
    plot.measuredFrames = measured;
    for (int i = 0; i < 10; ++i) {
        BrightnessPoint p;
        if (i < measured) p.measured = i == 6 ? 200.0 : 100.0 + (i % 2) * 10;
        if (measured == 10) {
            p.target = 105.0;
            p.outlier = i == 6;
        }
        plot.points.push_back(p);
    }
    plot.complete = measured == 10;
    if (plot.complete)
        plot.summary =
            QStringLiteral("flicker 0.32 stop \u2192 0.04 stop frame to frame; 1 outlier at frame 7");
    return plot;
}

// Measures one more frame at each look.
class GrowingSource : public IBrightnessSource {
public:
    int starts = 0;
    int looks = 0;
    int step = 1;
    void StartMeasuring() override { ++starts; }
    BrightnessPlot Plot() override {
        ++looks;
        // Nothing is measured before StartMeasuring; after it, progress is looks times step,
        // capped at 10. With step 1 the third look gives three frames, with step 0 every look
        // gives none.
        return PlotOf(std::min(10, starts > 0 ? looks * step : 0));
    }
};

// Borrowed pointers: the widgets belong to the dialog and are gone with it.
struct Strip {
    QCheckBox* check;
    BrightnessStrip* strip;
    QLabel* summary;
};

Strip Parts(QtCompressionDialog& dialog) {
    Strip s{dialog.findChild<QCheckBox*>("chkSmoothFlicker"),
            dialog.findChild<BrightnessStrip*>("picBrightnessStrip"),
            dialog.findChild<QLabel*>("lblBrightnessSummary")};
    EXPECT_TRUE(s.check && s.strip && s.summary);
    return s;
}

TEST(BrightnessStrip, ShowsBelowSmoothFlickerWhileItIsCheckedAndThereIsSomethingToPlot) {
    // The widgets exist even without a source, since Parts must find them; the strip just stays
    // hidden when the box is checked.
    QtCompressionDialog without(Offers(), 3, CompressionChoice{});
    without.show();
    Strip s = Parts(without);
    s.check->setChecked(true);
    EXPECT_FALSE(s.strip->isVisible()) << "a caller without a source has no strip";

    GrowingSource source;
    QtCompressionDialog dialog(Offers(), 3, CompressionChoice{}, nullptr, &source);
    dialog.show();
    s = Parts(dialog);
    EXPECT_FALSE(s.strip->isVisible());
    EXPECT_EQ(source.starts, 0) << "nothing is measured for a strip not shown";
    s.check->setChecked(true);
    EXPECT_TRUE(s.strip->isVisible());
    EXPECT_TRUE(s.summary->isVisible());
    EXPECT_EQ(source.starts, 1);
    EXPECT_GT(s.strip->y(), s.check->y());
    EXPECT_LT(s.strip->y(), dialog.findChild<QWidget*>("chkKeyFrameEvery")->y());
    // One of ten means exactly one look so far, taken after the start: an earlier look would have
    // raised the count to 2.
    EXPECT_EQ(s.summary->text(), "Measuring the brightness of the pictures: 1 of 10");
    s.check->setChecked(false);
    EXPECT_FALSE(s.strip->isVisible());
    EXPECT_FALSE(s.summary->isVisible());
}

TEST(BrightnessStrip, FillsInWhileTheDialogIsOpenAndTellsAScreenReaderWhatItShows) {
    GrowingSource source;
    CompressionChoice choice;
    choice.smoothFlicker = true;
    QtCompressionDialog dialog(Offers(), 3, choice, nullptr, &source);
    dialog.show();
    const Strip s = Parts(dialog);
    ASSERT_TRUE(s.strip->isVisible()) << "preselected smoothing shows the strip at once";
    // qWaitFor keeps handling events, so the dialog can go on asking; at one frame a look it needs
    // ten looks within 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.strip->Plot().complete; }, 5000));
    EXPECT_EQ(s.strip->Plot(), PlotOf(10));
    const QString summary = PlotOf(10).summary;
    EXPECT_EQ(s.summary->text(), summary);
    EXPECT_EQ(s.summary->textFormat(), Qt::PlainText);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(s.strip);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Brightness of the frames");
    EXPECT_EQ(accessible->text(QAccessible::Description), summary);
    // Complete: the dialog stops asking.
    const int looks = source.looks;
    // Events are handled during the wait, so a dialog that still polled would add looks and be
    // caught here.
    QTest::qWait(400);
    EXPECT_EQ(source.looks, looks);
}

TEST(BrightnessStrip, OkDoesNotWaitForTheMeasuring) {
    GrowingSource source;
    source.step = 0; // never gets further
    QTimer timer;
    timer.setInterval(10);
    // Choose blocks while the dialog is open, so the box is ticked and the dialog accepted from a
    // timer. Ticks before the dialog is up find no modal widget and return; the timer keeps
    // running and so closes the second dialog as well.
    QObject::connect(&timer, &QTimer::timeout, [] {
        auto* dialog = qobject_cast<QtCompressionDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        dialog->findChild<QCheckBox*>("chkSmoothFlicker")->setChecked(true);
        dialog->accept();
    });
    timer.start();
    QtCompressionChooser chooser;
    chooser.ShowBrightnessOf(&source);
    CompressionChoice choice;
    EXPECT_TRUE(chooser.Choose(Offers(), 3, choice));
    EXPECT_TRUE(choice.smoothFlicker);
    EXPECT_EQ(source.starts, 1);

    // Once the caller has let go of the source, the next dialog shows no strip and asks nothing.
    chooser.ShowBrightnessOf(nullptr);
    const int looks = source.looks;
    // choice still has smoothFlicker set from the first round, so this dialog opens with smoothing
    // preselected and only the missing source keeps the strip away.
    EXPECT_TRUE(chooser.Choose(Offers(), 3, choice));
    EXPECT_EQ(source.looks, looks);
}

// Counts the pixels of a colour family in a column band of the strip as drawn.
int RedPixels(const QImage& image, int fromX, int toX) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = fromX; x < toX; ++x) {
            const QColor c = image.pixelColor(x, y);
            // The loose limits take in blended edge pixels of a ring as well as its full red.
            if (c.red() > 150 && c.green() < 110 && c.blue() < 110) ++count;
        }
    return count;
}

TEST(BrightnessStrip, RingsTheOutliers) {
    BrightnessStrip strip;
    strip.resize(300, 96);
    strip.SetPlot(PlotOf(10));
    const QImage drawn = strip.grab().toImage();
    // Frame 7 of 10 sits two thirds along.
    const int at = 4 + (300 - 8) * 6 / 9;
    // Ten points span nine gaps between 4-pixel margins, so index 6 lies at 4 + 292 * 6 / 9 = 198
    // in whole numbers. Red is expected in columns 190 to 205, and none before 178 or from 218 on.
    EXPECT_GT(RedPixels(drawn, at - 8, at + 8), 10);
    EXPECT_EQ(RedPixels(drawn, 0, at - 20), 0);
    EXPECT_EQ(RedPixels(drawn, at + 20, 300), 0);
}

} // namespace
