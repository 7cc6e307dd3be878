// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

class QLabel;

// lblPreview tells the user what Space will do to the picture on show: black while it is marked
// ("UNMARK"), red while it is not ("MARK"). The scroller adds the picture number; the Space
// handlers leave it out.
void ShowMarkInLabel(QLabel* label, bool marked, std::optional<int> pictureNumber = std::nullopt);
