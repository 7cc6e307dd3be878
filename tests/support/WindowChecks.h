// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/fMain.h"

#include <QPushButton>
#include <gtest/gtest.h>

// After a movie, however it ended: the window is idle, its title is its own and every command can
// be used again.
inline void ExpectWindowRestored(fMain& w) {
    for (QPushButton* b : {w.cmdMarkAll, w.cmdUnMarkAll, w.cmdMarkRange, w.cmdWriteAVI, w.cmdMarkEveryNth, w.cmdFileOpen})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(w.Busy);
    EXPECT_FALSE(w.MovieRunning);
    EXPECT_EQ(w.AviFile, 0);
    EXPECT_EQ(w.windowTitle().toStdString(), w.CaptionBase.toStdString());
    EXPECT_FALSE(w.Ended());
}
