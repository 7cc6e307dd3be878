// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/FittingLabel.h"
#include "window/WindowFonts.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {
// Columns [from, to) of the label drawn hold some of the text's (black) ink.
bool InkIn(const QImage& shot, int from, int to) {
    // The threshold of 96 out of 255 leaves out the pale grey fringe that smoothed glyph edges put
    // on the white ground; only clearly dark pixels count.
    for (int x = from; x < to; ++x)
        for (int y = 0; y < shot.height(); ++y)
            if (qGray(shot.pixel(x, y)) < 96) return true;
    return false;
}

// Gives both kinds of label the same size, font and colours, so that their images can be compared
// pixel by pixel. The label may be reused: each call replaces its text.
QImage Drawn(QLabel& label, const QString& text) {
    label.setGeometry(0, 0, 300, 20);
    label.setAlignment(Qt::AlignCenter);
    label.setFont(WindowFont(9.75));
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    label.setPalette(palette);
    label.setAutoFillBackground(true);
    label.setText(text);
    return label.grab().toImage();
}

TEST(FittingLabelTest, ATextTooWideIsDrawnSmallerInsteadOfCutOffAtBothEnds) {
    const QString wide = "12 pictures have no capture time; they follow in name order, and some more words";
    QLabel plain;
    const QImage cut = Drawn(plain, wide);
    // Without this check a text that fits anyway would pass the expectations below and prove
    // nothing.
    ASSERT_TRUE(InkIn(cut, 0, 2) && InkIn(cut, 298, 300)) << "the text is wider than the label";

    FittingLabel fitting;
    const QImage fitted = Drawn(fitting, wide);
    EXPECT_FALSE(InkIn(fitted, 0, 2));
    EXPECT_FALSE(InkIn(fitted, 298, 300));
    EXPECT_TRUE(InkIn(fitted, 2, 298));
    // Fitting must not change the label's own font, or a shorter text set later would start from
    // the reduced size.
    EXPECT_DOUBLE_EQ(fitting.font().pointSizeF(), 9.75);
    // A text that fits is drawn as any label draws it.
    EXPECT_EQ(Drawn(fitting, "Files loaded"), Drawn(plain, "Files loaded"));
}
} // namespace
