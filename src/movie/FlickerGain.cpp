// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/FlickerGain.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Keeps the logarithm of a black frame finite.
constexpr double DarkestLevel = 1.0;
// A step lasts when at least this many frames of the window lie beyond it.
constexpr size_t MinStepFrames = 2;
constexpr double SpreadsToOutlier = 3.0;
// A step is larger: an exposure that steps by a third of a stop now and then is flicker to smooth.
constexpr double StepsToOutlier = 2.0;
// Natural logarithm of the pixel values per stop of light (values are light to the power 1/2.2).
constexpr double LogPerStop = std::numbers::ln2 / 2.2;

struct Point {
    double x;
    double y;
};

struct Line {
    double atZero = 0;
    double slope = 0;
    double At(double x) const { return atZero + slope * x; }
};

double Median(std::vector<double> values) {
    const size_t half = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half), values.end());
    const double upper = values[half];
    if (values.size() % 2 != 0) return upper;
    return (*std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half)) + upper) /
           2;
}

// The median of the slopes between every two points, and the median intercept under it: one odd
// point in three or so cannot tilt it. Flat through the median for fewer than three points.
Line RobustLine(std::span<const Point> points) {
    std::vector<double> ys;
    for (const Point& p : points)
        ys.push_back(p.y);
    if (points.size() < 3) return {Median(ys), 0};
    std::vector<double> slopes;
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); ++j)
            slopes.push_back((points[j].y - points[i].y) / (points[j].x - points[i].x));
    const double slope = Median(std::move(slopes));
    std::vector<double> intercepts;
    for (const Point& p : points)
        intercepts.push_back(p.y - slope * p.x);
    return {Median(std::move(intercepts)), slope};
}

// Nearer frames weigh more, falling off as a parabola to nothing just beyond the window's farthest
// frame (`reach` frames from the centre): the fitted level then changes by as little as a window of
// nine allows from one frame to the next, and that change is what the eye sees as flicker.
double Weight(const Point& p, double reach) {
    const double u = p.x / (reach + 1);
    return std::max(0.0, 1 - u * u);
}

Line WeightedLine(std::span<const Point> points, double reach) {
    auto weight = [reach](const Point& p) { return Weight(p, reach); };
    double total = 0, meanX = 0, meanY = 0;
    for (const Point& p : points) {
        total += weight(p);
        meanX += weight(p) * p.x;
        meanY += weight(p) * p.y;
    }
    if (total <= 0) return RobustLine(points);
    meanX /= total;
    meanY /= total;
    double sxx = 0, sxy = 0;
    for (const Point& p : points) {
        sxx += weight(p) * (p.x - meanX) * (p.x - meanX);
        sxy += weight(p) * (p.x - meanX) * (p.y - meanY);
    }
    const double slope = sxx > 1e-9 ? sxy / sxx : 0.0;
    return {meanY - slope * meanX, slope};
}

// How far a level must be from the others' line to be an outlier, from the changes between
// successive frames: their mean distance from the middle change, leaving out the two largest,
// which are an odd frame's (or one of them a step's).
double OutlierDistance(std::span<const Point> points) {
    const double least = MinOutlierStops * LogPerStop;
    if (points.size() < 5) return least;
    std::vector<double> changes;
    for (size_t i = 1; i < points.size(); ++i)
        changes.push_back((points[i].y - points[i - 1].y) / (points[i].x - points[i - 1].x));
    const double middle = Median(changes);
    for (double& c : changes)
        c = std::abs(c - middle);
    std::sort(changes.begin(), changes.end());
    changes.resize(changes.size() - 2);
    double sum = 0;
    for (double c : changes)
        sum += c;
    return std::max(least, SpreadsToOutlier * sum / static_cast<double>(changes.size()));
}

// Whether the points lie within `distance` of their line, but for one odd point where there are
// enough of them to tell it.
bool Agree(std::span<const Point> points, double distance, size_t oddAllowed) {
    const Line line = RobustLine(points);
    const auto odd = static_cast<size_t>(std::count_if(points.begin(), points.end(), [&](const Point& p) {
        return std::abs(p.y - line.At(p.x)) > distance;
    }));
    return odd <= oddAllowed;
}

// A lasting step between the centre's side and the far side: both sides have frames enough and
// agree within themselves, the centre with its own side too, and every frame beyond is far from
// the line of the centre's side, all on the same side of it.
bool IsStep(std::span<const Point> near, std::span<const Point> far, double distance, double centre) {
    if (near.size() < MinStepFrames || far.size() < MinStepFrames) return false;
    if (!Agree(far, distance, 0) || !Agree(near, distance, near.size() >= 4 ? 1 : 0)) return false;
    const Line line = RobustLine(near);
    if (std::abs(centre - line.At(0)) > distance) return false;
    bool above = true, below = true;
    for (const Point& p : far) {
        const double off = p.y - line.At(p.x);
        above = above && off > StepsToOutlier * distance;
        below = below && off < -StepsToOutlier * distance;
    }
    return above || below;
}

// The points the centre (x = 0) is fitted with: those on its side of the nearest lasting step in
// the window, or all of them.
std::vector<Point> CentresSide(const std::vector<Point>& points, double distance) {
    const auto centre = std::find_if(points.begin(), points.end(), [](const Point& p) { return p.x == 0; });
    const size_t at = static_cast<size_t>(centre - points.begin());
    const std::span<const Point> all(points);
    // Nearest the centre first: the frames kept are then all of its own level.
    for (size_t k = at + 1; k < points.size(); ++k)
        if (IsStep(all.first(k), all.subspan(k), distance, centre->y))
            return {points.begin(), points.begin() + static_cast<std::ptrdiff_t>(k)};
    for (size_t k = at; k > 0; --k)
        if (IsStep(all.subspan(k), all.first(k), distance, centre->y))
            return {points.begin() + static_cast<std::ptrdiff_t>(k), points.end()};
    return points;
}

} // namespace

FlickerWindow WindowAround(size_t count, size_t centre) {
    constexpr size_t Span = 2 * FlickerRadius + 1;
    // Centred where the sequence allows; at its ends a line through the nearest nine foretells the
    // end frame better than one through the four beside it. Fewer than nine are all of them.
    if (count < Span) return {0, count};
    const size_t first = std::min(centre >= FlickerRadius ? centre - FlickerRadius : 0, count - Span);
    return {first, first + Span};
}

FlickerWindow FramesAround(size_t count, size_t frame) {
    return {frame >= FlickerReach ? frame - FlickerReach : 0, std::min(count, frame + FlickerReach + 1)};
}

FlickerFit FitFlicker(std::span<const std::optional<double>> levels, size_t centre) {
    if (centre >= levels.size() || !levels[centre]) return {};
    auto pointsIn = [&](size_t first, size_t end) {
        std::vector<Point> points;
        for (size_t i = first; i < end; ++i)
            if (levels[i])
                points.push_back({static_cast<double>(i) - static_cast<double>(centre),
                                  std::log(std::max(*levels[i], DarkestLevel))});
        return points;
    };
    const FlickerWindow window = WindowAround(levels.size(), centre);
    const std::vector<Point> points = pointsIn(window.First, window.End);
    if (points.size() < 2) return {};
    const double own = std::log(std::max(*levels[centre], DarkestLevel));
    // The spread of the flicker is better known from every frame at hand than from the window's.
    const FlickerWindow around = FramesAround(levels.size(), centre);
    const double distance = OutlierDistance(pointsIn(around.First, around.End));

    const std::vector<Point> side = CentresSide(points, distance);
    std::vector<Point> neighbours;
    for (const Point& p : side)
        if (p.x != 0) neighbours.push_back(p);
    if (neighbours.empty()) return {};
    // Outliers among the neighbours go before the line is fitted through the rest.
    const Line robust = RobustLine(neighbours);
    std::vector<Point> kept;
    for (const Point& p : neighbours)
        if (std::abs(p.y - robust.At(p.x)) <= distance) kept.push_back(p);
    if (kept.empty()) kept = neighbours;
    // The centre is judged by the line through the others, and counts in its own line unless it is
    // an outlier.
    const double farthest = static_cast<double>(std::max(centre - window.First, window.End - 1 - centre));
    const bool outlier = std::abs(own - WeightedLine(kept, farthest).At(0)) > distance;
    if (!outlier) kept.push_back({0, own});
    const double target = WeightedLine(kept, farthest).At(0);
    return {std::clamp(std::exp(target - own), MinFlickerGain, MaxFlickerGain), outlier};
}

std::vector<double> FlickerGains(std::span<const std::optional<double>> levels) {
    std::vector<double> gains(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        const FlickerWindow around = FramesAround(levels.size(), i);
        gains[i] = FitFlicker(levels.subspan(around.First, around.End - around.First), i - around.First).Gain;
    }
    return gains;
}
