// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/FlickerSmoother.h"

#include "movie/FlickerGain.h"
#include "movie/FrameBrightness.h"
#include "movie/PictureLevels.h"
#include "pictures/PictureCodec.h"

#include <algorithm>

namespace {
// Read ahead beyond the window, so a source working ahead always has the next picture in hand.
constexpr int ExtraAhead = FlickerRadius;
} // namespace

FlickerSmoother::FlickerSmoother(std::unique_ptr<PictureLevels> levels, QSize frameSize)
    : levels_(std::move(levels)), measuredFrameSize_(levels_->MeasuredSize(frameSize)) {}

FlickerSmoother::~FlickerSmoother() = default;

int FlickerSmoother::AheadWanted() {
    return FlickerRadius + ExtraAhead;
}

void FlickerSmoother::Reach(const FlickerEntry& current, const std::vector<FlickerEntry>& ahead) {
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
    const size_t inWindow = std::min(wanted.size(), size_t{FlickerRadius} + 1);
    for (size_t i = 0; i < inWindow; ++i)
        window_.push_back(LevelOf(wanted[i]));
    // Only the entries the loop will still reach are worth keeping.
    std::erase_if(measured_, [&](const Measured& m) {
        return std::find(wanted.begin(), wanted.end(), m.Entry) == wanted.end();
    });
}

std::optional<double> FlickerSmoother::LevelOf(const FlickerEntry& entry) {
    for (const Measured& m : measured_)
        if (m.Entry == entry) return m.Level;
    const PictureLevel level = levels_->Measure(entry.Path);
    const bool usable = level.Decoded && level.Size == measuredFrameSize_;
    measured_.push_back({entry, usable ? level.Brightness : std::nullopt});
    return measured_.back().Level;
}

double FlickerSmoother::Gain(const BitmapPicture* picture) {
    currentRepeats_ = picture == nullptr;
    if (currentRepeats_) return lastGain_;
    // A picture that has turned readable since it was measured is measured as it is now.
    if (!window_[centre_]) window_[centre_] = PictureBrightness(*picture);
    lastGain_ = FlickerGain(window_, centre_);
    return lastGain_;
}

void FlickerSmoother::Leave(bool written) {
    behind_.push_back(written && !currentRepeats_ ? window_[centre_] : std::nullopt);
    if (behind_.size() > FlickerRadius) behind_.pop_front();
    currentRepeats_ = false;
}
