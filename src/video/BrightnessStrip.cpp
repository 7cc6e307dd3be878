// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/BrightnessStrip.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace {

// Plots each frame's brightness and answers tooltips for the frame under the mouse. SetPlot
// replaces the data and asks for a repaint; paintEvent then takes a scale from StopsScale and
// places dots, line and rings through At, while FrameAt runs At's horizontal mapping backwards for
// event. A change to that mapping must therefore be made in both At and FrameAt. Levels become
// stops through this exponent: doubling a level adds 2.2 stops.
constexpr double Gamma = 2.2;
constexpr double LeastSpan = 1.0; // stops from bottom to top, at least
constexpr double Margin = 4;      // pixels around the plot

// The floor keeps a level of 0 from giving log2(0), minus infinity, which would spoil the scale
// for the whole plot; levels from 0 to 0.5 all count as -2.2 stops.
double Stops(double level) {
    return Gamma * std::log2(std::max(level, 0.5));
}

QString Level(double level) {
    return QString::number(level, 'f', 1);
}

} // namespace

BrightnessStrip::BrightnessStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picBrightnessStrip"));
    setAccessibleName(QStringLiteral("Brightness of the frames"));
    setToolTip(QStringLiteral("Each frame's brightness as measured (dots), the brightness smoothing "
                              "brings it to (line), and outliers, which are brought to their "
                              "neighbours (rings)."));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // This promises Qt that the widget paints every pixel itself, so paintEvent must keep filling
    // the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize BrightnessStrip::sizeHint() const {
    return {420, 96};
}

QSize BrightnessStrip::minimumSizeHint() const {
    return {200, 96};
}

void BrightnessStrip::SetPlot(const BrightnessPlot& plot) {
    // Setting an equal plot again costs no repaint.
    if (plot == plot_) return;
    plot_ = plot;
    update();
}

QRectF BrightnessStrip::PlotArea() const {
    return QRectF(rect()).adjusted(Margin, Margin, -Margin, -Margin);
}

// Measured and target levels share one range, widened about its middle to at least LeastSpan and
// then by 8% to keep the extremes off the edges. With every level at 128 (15.4 stops) it runs from
// 14.86 to 15.94.
BrightnessStrip::Scale BrightnessStrip::StopsScale() const {
    double low = INFINITY, high = -INFINITY;
    for (const BrightnessPoint& p : plot_.points)
        for (const std::optional<double>& level : {p.measured, p.target})
            if (level) {
                low = std::min(low, Stops(*level));
                high = std::max(high, Stops(*level));
            }
    // Without a single level low is still above high; the default scale of 0 to 1 stands in.
    if (low > high) return {};
    const double middle = (low + high) / 2, half = std::max(high - low, LeastSpan) / 2 * 1.08;
    return {middle - half, middle + half};
}

QPointF BrightnessStrip::At(size_t frame, double level, const Scale& scale) const {
    const QRectF area = PlotArea();
    const size_t count = plot_.points.size();
    // The first frame sits on the left edge and the last on the right; a lone frame is centred, as
    // count - 1 would divide by zero.
    const double x =
        count > 1 ? area.left() + area.width() * static_cast<double>(frame) / static_cast<double>(count - 1)
                  : area.center().x();
    const double y = area.bottom() - area.height() * (Stops(level) - scale.low) / (scale.high - scale.low);
    return {x, y};
}

void BrightnessStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().mid().color());
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setRenderHint(QPainter::Antialiasing);
    const Scale scale = StopsScale();

    // The line breaks where a frame has no target (a gap, or one not yet planned).
    QPainterPath target;
    bool drawing = false;
    for (size_t i = 0; i < plot_.points.size(); ++i) {
        const std::optional<double>& t = plot_.points[i].target;
        if (!t) {
            drawing = false;
            continue;
        }
        // With targets at frames 0, 1 and 3, the line runs from 0 to 1 and starts anew at 3.
        if (drawing)
            target.lineTo(At(i, *t, scale));
        else
            target.moveTo(At(i, *t, scale));
        drawing = true;
    }
    QColor measuredColour = palette().text().color();
    measuredColour.setAlphaF(0.55f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(measuredColour);
    const double dot = plot_.points.size() > 400 ? 1.2 : 2.0;
    for (size_t i = 0; i < plot_.points.size(); ++i)
        if (const std::optional<double>& m = plot_.points[i].measured)
            painter.drawEllipse(At(i, *m, scale), dot, dot);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().highlight().color(), 1.6));
    painter.drawPath(target);
    painter.setPen(QPen(QColor(0xd0, 0x30, 0x20), 1.4));
    for (size_t i = 0; i < plot_.points.size(); ++i) {
        const BrightnessPoint& p = plot_.points[i];
        // Rings are drawn last, over dots and line, around the measured level and not the target.
        if (p.outlier && p.measured) painter.drawEllipse(At(i, *p.measured, scale), 4.5, 4.5);
    }
}

std::optional<size_t> BrightnessStrip::FrameAt(QPoint point) const {
    const size_t count = plot_.points.size();
    if (count == 0) return std::nullopt;
    const QRectF area = PlotArea();
    // In an area 412 pixels wide starting at 4, with 5 frames, x = 110 gives 1.03 and so frame 1.
    // Points in the margins are clamped to the first or last frame.
    const double along =
        count > 1 ? (point.x() - area.left()) / area.width() * static_cast<double>(count - 1) : 0;
    return static_cast<size_t>(std::clamp(std::lround(along), 0L, static_cast<long>(count - 1)));
}

bool BrightnessStrip::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const std::optional<size_t> frame = FrameAt(help->pos());
    // Without frames the base class shows the general tooltip set in the constructor.
    if (!frame) return QWidget::event(event);
    const BrightnessPoint& p = plot_.points[*frame];
    QString text = QStringLiteral("Frame %1").arg(*frame + 1);
    if (p.measured) text += QStringLiteral(": measured %1").arg(Level(*p.measured));
    if (p.target) text += QStringLiteral(", smoothed %1").arg(Level(*p.target));
    if (!p.measured)
        text += plot_.complete ? QStringLiteral(": no brightness of its own")
                               : QStringLiteral(": not measured yet");
    if (p.outlier) text += QStringLiteral(" (an outlier)");
    QToolTip::showText(help->globalPos(), text, this);
    return true;
}
