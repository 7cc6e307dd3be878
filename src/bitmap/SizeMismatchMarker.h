// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QLabel;

// The size-mismatch marker: a bitmap object raises it when a bitmap it reads has another size
// than the first one it read; the movie lowers it again after each picture.
class SizeMismatchMarker {
public:
    virtual ~SizeMismatchMarker() = default;
    virtual bool IsRaised() const = 0;
    virtual void SetRaised(bool raised) = 0;
};

// The window's hidden label lblFouteHB as the marker: caption "1" raised, "0" lowered.
class LabelMarker : public SizeMismatchMarker {
public:
    explicit LabelMarker(QLabel& label) : label_(label) {}
    bool IsRaised() const override;
    void SetRaised(bool raised) override;

private:
    QLabel& label_;
};

// A marker of its own, where there is no window.
class FlagMarker : public SizeMismatchMarker {
public:
    bool IsRaised() const override { return raised_; }
    void SetRaised(bool raised) override { raised_ = raised; }

private:
    bool raised_ = false;
};
