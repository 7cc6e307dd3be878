// SPDX-License-Identifier: GPL-3.0-or-later
// The window's size and place kept between runs, in a settings line only while they differ from
// the way the window opens by default.
#include "support/WindowFixture.h"

#include "window/CheckList.h"
#include "window/SettingsLines.h"
#include "window/WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
using WindowPlaceTest = WindowFixture;

TEST(WindowPlaceLine, ReadsWhatItWritesAndNothingElse) {
    struct Case {
        const char* line;
        std::optional<WindowPlace> place;
    };
    // A place is taken whole or not at all. Coordinates may be negative, as on a screen left of
    // the primary one, but width and height must be positive and within a limit. The key and the
    // word "maximized" are matched in any case; another word in that position voids the line.
    const Case cases[] = {
        {"Window.Geometry=40,50,1200x800", WindowPlace{{40, 50}, {1200, 800}, false}},
        {"Window.Geometry=-1920,0,914x633,maximized", WindowPlace{{-1920, 0}, {914, 633}, true}},
        {"window.geometry= 1,2,3x4 ", WindowPlace{{1, 2}, {3, 4}, false}},
        {"Window.Geometry=40,50,1200x800,MAXIMIZED", WindowPlace{{40, 50}, {1200, 800}, true}},
        {"Window.Geometry=40,50,0x800", std::nullopt},
        {"Window.Geometry=40,50,1200x", std::nullopt},
        {"Window.Geometry=40,50,-1200x800", std::nullopt},
        {"Window.Geometry=40,50,1200x800,minimized", std::nullopt},
        {"Window.Geometry=40,50,99999999x800", std::nullopt},
        {"Window.Geometry=", std::nullopt},
        {"Window.Geometry", std::nullopt},
        {"Video.FrameSize=1920x1080", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(WindowPlaceOfLine(QLatin1String(c.line)), c.place) << c.line;
    for (const WindowPlace& place : {WindowPlace{{40, 50}, {1200, 800}, false}, WindowPlace{{-7, 0}, {914, 633}, true}}) {
        const QString line = WindowPlaceLineOf(place);
        EXPECT_TRUE(line.endsWith("\r\n"));
        // chopped(2) takes off the "\r\n", since the reader is given single lines without their
        // ends.
        EXPECT_EQ(WindowPlaceOfLine(line.chopped(2)), place) << line.toStdString();
        // None of the classic rules takes it.
        EXPECT_FALSE(TurnsErrorCheckingOff(line.chopped(2)));
        EXPECT_FALSE(FrameRateOfLine(line.chopped(2)));
    }
    EXPECT_EQ(WindowPlaceLineOf({{40, 50}, {1200, 800}, false}), "Window.Geometry=40,50,1200x800\r\n");
}

TEST_F(WindowPlaceTest, AResizedAndMovedWindowOpensAgainAsItWasLeft) {
    {
        // The block limits this reference to the first run, so nothing after the second Start()
        // can use the first window by mistake.
        fMain& w = Start();
        w.resize(1200, 800);
        w.move(40, 50);
        w.close();
    }
    EXPECT_EQ(ReadSettings(), (WorkFolder() + "/\r\nUseErrorChecking\r\nFPS15\r\nWindow.Geometry=40,50,1200x800\r\n").toUtf8());
    fMain& w = Start();
    EXPECT_EQ(w.size(), QSize(1200, 800));
    EXPECT_EQ(w.pos(), QPoint(40, 50));
    // QRect::bottom() is the last row inside the rectangle, so a margin of 8 pixels gives 800 - 9
    // = 791.
    EXPECT_EQ(w.lstDIBList->geometry().bottom(), 800 - 9) << "laid out for its size";
    // Brought back to the classic size and centre, the file is the classic three lines again.
    w.resize(914, 633);
    // Works out the default place: the classic size centred in the part of the primary screen that
    // is free of panels. Size and position must both match it before the line is left out.
    QRect centred(QPoint(0, 0), QSize(914, 633));
    centred.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    w.move(centred.topLeft());
    w.close();
    EXPECT_EQ(ReadSettings(), (WorkFolder() + "/\r\nUseErrorChecking\r\nFPS15\r\n").toUtf8());
}

// The line must hold the size and place from before maximising, not the screen-filling ones.
// Otherwise showNormal() in the next run would have nothing smaller to return to.
TEST_F(WindowPlaceTest, AMaximisedWindowOpensMaximisedAndKeepsItsSizeForLater) {
    {
        fMain& w = Start();
        w.resize(1000, 700);
        w.move(20, 30);
        w.showMaximized();
        ASSERT_TRUE(w.isMaximized());
        w.close();
    }
    EXPECT_TRUE(ReadSettings().endsWith("\r\nWindow.Geometry=20,30,1000x700,maximized\r\n")) << ReadSettings().toStdString();
    fMain& w = Start();
    EXPECT_TRUE(w.isMaximized());
    w.showNormal();
    EXPECT_EQ(w.size(), QSize(1000, 700));
    EXPECT_EQ(w.pos(), QPoint(20, 30));
}

TEST_F(WindowPlaceTest, APlaceOffEveryScreenOrTooSmallOpensInTheCentre) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* line;
        QSize size;
        std::optional<QPoint> place; // none: centred
    };
    // Size and place are judged separately. A place off every screen is replaced by the centre
    // while its size of 1000 x 700 stays; a size of 300 x 200 is raised to 914 x 633 while its
    // place of 10,20 stays. An unreadable line gives the default for both.
    const Case cases[] = {
        {"Window.Geometry=-30000,-30000,1000x700", {1000, 700}, {}}, // on a screen that is gone
        {"Window.Geometry=10,20,300x200", {914, 633}, QPoint(10, 20)}, // never below the classic size
        {"Window.Geometry=far away", {914, 633}, {}},
    };
    for (const Case& c : cases) {
        WriteSettings((WorkFolder() + "/\r\nUseErrorChecking\r\nFPS15\r\n" + c.line + "\r\n").toUtf8());
        fMain& w = Start();
        EXPECT_EQ(w.size(), c.size) << c.line;
        // Centred with the size the window should really have, because the top left corner depends
        // on it.
        QRect centred(QPoint(0, 0), c.size);
        centred.moveCenter(screen.center());
        EXPECT_EQ(w.pos(), c.place.value_or(centred.topLeft())) << c.line;
        EXPECT_FALSE(w.isMaximized()) << c.line;
    }
}
} // namespace
