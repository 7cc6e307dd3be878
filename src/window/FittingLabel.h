// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// A one-line label that draws a text too wide for it in a smaller size of its font, until it fits,
// instead of cutting it off at both ends. Its font stays what it was set to.
class FittingLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};
