// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/FlickerGain.h"

#include <algorithm>
#include <cmath>

namespace {

// A level this far from the fitted line (in natural logarithm: 2.7 times brighter or darker)
// weighs nothing; flicker of a third either way still weighs more than half.
constexpr double OutlierSpread = 1.0;
constexpr int FitRounds = 6;
// Keeps the logarithm of a black frame finite.
constexpr double DarkestLevel = 1.0;

struct Point {
    double x;
    double y;
    double weight = 1.0;
};

struct Line {
    double atCentre;
    double slope;
    double At(double x) const { return atCentre + slope * x; }
};

double Median(std::vector<double> values) {
    const size_t half = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half), values.end());
    const double upper = values[half];
    if (values.size() % 2 != 0) return upper;
    return (*std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half)) + upper) /
           2;
}

std::optional<Line> WeightedLine(const std::vector<Point>& points) {
    double total = 0, meanX = 0, meanY = 0;
    for (const Point& p : points) {
        total += p.weight;
        meanX += p.weight * p.x;
        meanY += p.weight * p.y;
    }
    if (total <= 0) return std::nullopt;
    meanX /= total;
    meanY /= total;
    double sxx = 0, sxy = 0;
    for (const Point& p : points) {
        sxx += p.weight * (p.x - meanX) * (p.x - meanX);
        sxy += p.weight * (p.x - meanX) * (p.y - meanY);
    }
    // All weight on one frame: the level is flat there.
    const double slope = sxx > 1e-9 ? sxy / sxx : 0.0;
    return Line{meanY - slope * meanX, slope};
}

} // namespace

double FlickerGain(std::span<const std::optional<double>> levels, size_t centre) {
    if (centre >= levels.size() || !levels[centre]) return 1.0;
    std::vector<Point> points;
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i])
            points.push_back({static_cast<double>(i) - static_cast<double>(centre),
                              std::log(std::max(*levels[i], DarkestLevel))});
    if (points.size() < 2) return 1.0;

    // The median, not a first plain fit, is where the weighting starts: an odd frame at the
    // window's edge would tilt a plain line enough to hide itself and blame its neighbours.
    std::vector<double> ys;
    for (const Point& p : points)
        ys.push_back(p.y);
    Line line{Median(std::move(ys)), 0.0};
    for (int round = 0; round < FitRounds; ++round) {
        for (Point& p : points) {
            const double u = (p.y - line.At(p.x)) / OutlierSpread;
            p.weight = std::abs(u) < 1 ? (1 - u * u) * (1 - u * u) : 0.0;
        }
        const std::optional<Line> fitted = WeightedLine(points);
        if (!fitted) break;
        line = *fitted;
    }
    const double centreLevel = std::log(std::max(*levels[centre], DarkestLevel));
    return std::clamp(std::exp(line.atCentre - centreLevel), MinFlickerGain, MaxFlickerGain);
}

std::vector<double> FlickerGains(std::span<const std::optional<double>> levels) {
    std::vector<double> gains(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        const size_t first = i >= FlickerRadius ? i - FlickerRadius : 0;
        const size_t end = std::min(levels.size(), i + FlickerRadius + 1);
        gains[i] = FlickerGain(levels.subspan(first, end - first), i - first);
    }
    return gains;
}
