// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/FlickerSmoother.h"

#include "movie/FlickerPlan.h"
#include "movie/PictureLevels.h"
#include "pictures/PictureCodec.h"

#include <algorithm>

namespace {
// Read ahead beyond the window, so a source working ahead always has the next picture in hand.
constexpr int ExtraAhead = FlickerRadius;
} // namespace

// `levels_` is declared before `measuredFrameSize_`, so it already owns the object when its
// MeasuredSize is called; swapping the two fields would dereference an empty pointer.
FlickerSmoother::FlickerSmoother(std::unique_ptr<PictureLevels> levels, QSize frameSize)
    : levels_(std::move(levels)), measuredFrameSize_(levels_->MeasuredSize(frameSize)) {}

FlickerSmoother::~FlickerSmoother() = default;

int FlickerSmoother::AheadWanted() {
    return static_cast<int>(FlickerReach) + ExtraAhead;
}

// Must come before Gain and Leave, which both index `window_[centre_]`. At the first frame
// `behind_` is empty and `centre_` is 0; it then grows to FlickerReach and stays there.
void FlickerSmoother::Reach(const FlickerEntry& current, const std::vector<FlickerEntry>& ahead) {
    current_ = current;
    std::vector<FlickerEntry> wanted{current};
    wanted.insert(wanted.end(), ahead.begin(), ahead.end());
    std::vector<QString> paths;
    for (const FlickerEntry& entry : wanted)
        if (std::none_of(measured_.begin(), measured_.end(),
                         [&](const Measured& m) { return m.Entry == entry; }))
            paths.push_back(entry.Path);
    levels_->Expect(paths);

    window_.assign(behind_.begin(), behind_.end());
    centre_ = window_.size();
    // The current entry plus FlickerReach ahead; entries further on are only announced through
    // Expect, not measured yet.
    const size_t inWindow = std::min(wanted.size(), FlickerReach + 1);
    for (size_t i = 0; i < inWindow; ++i)
        window_.push_back(LevelOf(wanted[i]));
    // Only the entries the loop will still reach are worth keeping.
    std::erase_if(measured_, [&](const Measured& m) {
        return std::find(wanted.begin(), wanted.end(), m.Entry) == wanted.end();
    });
}

// The reference points into `measured_`, so the next push_back may invalidate it; Reach copies the
// level into `window_` at once.
const FlickerSmoother::Level& FlickerSmoother::LevelOf(const FlickerEntry& entry) {
    for (const Measured& m : measured_)
        if (m.Entry == entry) return m.Brightness;
    PictureLevel level = levels_->Measure(entry.Path);
    const bool usable = level.Decoded && level.Size == measuredFrameSize_;
    // A gap is stored too, so an unusable picture is not measured again while it stays ahead.
    measured_.push_back({entry, usable ? std::move(level.Brightness) : std::nullopt});
    return measured_.back().Brightness;
}

double FlickerSmoother::Gain(const BitmapPicture* picture) {
    currentRepeats_ = picture == nullptr;
    if (currentRepeats_) {
        currentFit_ = {lastFit_.Gain, false};
        return currentFit_.Gain;
    }
    // A picture that has turned readable since it was measured is measured as it is now.
    if (!window_[centre_]) window_[centre_] = MeasureBrightness(*picture);
    std::vector<const BrightnessProfile*> frames;
    for (const Level& level : window_)
        frames.push_back(level ? &*level : nullptr);
    currentFit_ = FitFrameFlicker(frames, centre_);
    // Repeats leave this untouched, so a run of them keeps the gain of the last picture fitted.
    lastFit_ = currentFit_;
    return currentFit_.Gain;
}

// Skipped frames are recorded as well, so numbering follows the entries left, not the frames
// written.
void FlickerSmoother::Leave(bool written) {
    FlickerFrame frame;
    frame.Frame = static_cast<int>(record_.size()) + 1;
    frame.Picture = current_.Path;
    if (written) {
        frame.Gain = currentFit_.Gain;
        frame.Outlier = currentFit_.Outlier;
        if (!currentRepeats_ && window_[centre_]) {
            frame.Measured = window_[centre_]->MeanLuma();
            // Measured 100 with gain 1.1 gives target 110.
            frame.Target = *frame.Measured * frame.Gain;
        }
    }
    record_.push_back(frame);

    // The level kept is the measured one, before any gain, so later fits compare unsmoothed
    // brightness.
    behind_.push_back(written && !currentRepeats_ ? window_[centre_] : std::nullopt);
    if (behind_.size() > FlickerReach) behind_.pop_front();
    currentRepeats_ = false;
    currentFit_ = {};
}
