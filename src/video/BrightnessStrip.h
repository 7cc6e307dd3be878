// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/BrightnessPlot.h"

#include <QWidget>

// The compression dialog's plot of the frames' brightness: one point for each frame as measured,
// a line through the brightness flicker smoothing brings each to, and outliers ringed. Brightness
// runs up in stops of light, over at least a stop, so that a steady sequence looks steady.
class BrightnessStrip : public QWidget {
    Q_OBJECT
public:
    explicit BrightnessStrip(QWidget* parent = nullptr);
    void SetPlot(const BrightnessPlot& plot);
    const BrightnessPlot& Plot() const { return plot_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Scale {
        double low = 0;  // stops at the bottom
        double high = 1; // and at the top
    };
    Scale StopsScale() const;
    QPointF At(size_t frame, double level, const Scale& scale) const;
    // The frame under a point of the strip, when there are frames.
    std::optional<size_t> FrameAt(QPoint point) const;
    QRectF PlotArea() const;

    BrightnessPlot plot_;
};
