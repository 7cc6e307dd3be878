// SPDX-License-Identifier: GPL-3.0-or-later
// The window at its classic size, pixel for pixel as it was drawn before it could grow.
#include "support/TestJpeg.h"
#include "support/WindowFixture.h"

#include "window/PreviewScrollBar.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSaveFile>
#include <QTest>

namespace {
// The folder tree and the list show the pictures' folder, so it has the same path in every run.
// Its pictures are written whole or not at all, so that runs side by side read the same files.
const QString Pictures = QStringLiteral("/tmp/flickbrook-classic-window");
const QString Reference = QStringLiteral(FLICKBROOK_SOURCE_DIR "/tests/window/classic-window.png");

class ClassicWindowTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(Pictures));
        for (int i = 1; i <= 6; ++i) {
            const QString path = Pictures + QStringLiteral("/IMG_%1.jpg").arg(i, 4, 10, QChar('0'));
            QSaveFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(EncodeTestJpeg(MakeTestImage(64, 48, static_cast<uint32_t>(i)), 90));
            ASSERT_TRUE(file.commit());
        }
        volumes.paths = {QStringLiteral("/")};
        environment.workingDirectory = Pictures;
    }
};

TEST_F(ClassicWindowTest, AtItsClassicSizeTheWindowLooksAsItAlwaysHas) {
    fMain& w = Start();
    // The pointer, wherever the platform keeps it, must rest on no control, or it is drawn hovered.
    w.move(0, 0);
    QTest::mouseMove(&w, QPoint(2, 2));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.cmdFileOpen_Click();
    w.HScroll1->SetValue(2);
    ASSERT_EQ(w.size(), QSize(914, 633));
    const QImage drawn = w.grab().toImage().convertToFormat(QImage::Format_RGB32);

    // To draw the reference anew (only for a change of the window's look that is meant):
    // FLICKBROOK_WRITE_CLASSIC_WINDOW=1 flickbrook_tests --gtest_filter=ClassicWindowTest.*
    if (qEnvironmentVariableIsSet("FLICKBROOK_WRITE_CLASSIC_WINDOW")) {
        ASSERT_TRUE(drawn.save(Reference));
        GTEST_SKIP() << "wrote " << Reference.toStdString();
    }
    const QImage reference = QImage(Reference).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(reference.isNull()) << Reference.toStdString();
    ASSERT_EQ(drawn.size(), reference.size());
    int differing = 0;
    QPoint first;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) != reference.pixel(x, y) && differing++ == 0) first = QPoint(x, y);
    const QString actual = QDir::temp().filePath(QStringLiteral("classic-window-drawn.png"));
    if (differing > 0) drawn.save(actual);
    EXPECT_EQ(differing, 0) << "pixels differ from " << Reference.toStdString() << ", the first at " << first.x()
                            << "," << first.y() << "; the window as drawn now: " << actual.toStdString();
}
} // namespace
