// SPDX-License-Identifier: GPL-3.0-or-later
// The real compression dialog, end to end: what is chosen there makes the movie and is offered
// again after a restart.
#include "movie/MovieFixture.h"

#include "video/AviFile.h"
#include "video/QtCompressionDialog.h"
#include "support/DialogAnswerer.h"
#include "support/TestJpeg.h"
#include "window/FolderList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

// Runs the window on the fixture's services except for the compression chooser, and holds it in a
// member so that a test can start a second window as a restart.
class MovieRealCompressionDialogTest : public MovieFixture {
protected:
    // Starts a window on the real compression dialog, in the folder of the pictures.
    fMain& StartOnTheRealDialog(const QStringList& pictures) {
        // On a second call the new window is built before the old one is destroyed, so a reference
        // returned earlier is dead once this returns.
        window_ = std::make_unique<fMain>(
            WindowServices{messages, inputs, fileDialogs, realDialog_, shell, programEnd, volumes},
            environment);
        window_->Load();
        window_->Dirlist->SetPath(Root() + "/pics");
        LoadList(*window_, pictures, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        return *window_;
    }

    // Makes a movie, doing `answer` in the dialog once it shows; the movie's path.
    QString MakeMovie(fMain& w, const std::function<void(QDialog&)>& answer) {
        const QString movie = WorkFolder() + QStringLiteral("/movie%1.avi").arg(++movies_);
        fileDialogs.Answer(movie);
        // Has to exist before the click, because the click returns only after the dialog has been
        // answered and the movie has run.
        const AnswerWhenShown<QtCompressionDialog> answerer(
            [&](QtCompressionDialog& dialog) { answer(dialog); });
        QTest::mouseClick(w.cmdWriteAVI, Qt::LeftButton);
        return movie;
    }

    void TearDown() override {
        // The window goes before the fixture's TearDown, as it was built on the fixture's services
        // and environment.
        if (window_) window_->hide();
        window_.reset();
        MovieFixture::TearDown();
    }

    QtCompressionChooser realDialog_;
    std::unique_ptr<fMain> window_;
    int movies_ = 0;
};

// Mean byte value of every frame of a decoded movie.
std::vector<double> FrameMeans(const QByteArray& frames, qsizetype frameBytes) {
    std::vector<double> means;
    // A rest shorter than a frame is left out. With 9216 bytes a frame, 92160 bytes give ten
    // means, the last from offset 82944. frameBytes must be above 0, or the offset would not
    // advance.
    for (qsizetype at = 0; at + frameBytes <= frames.size(); at += frameBytes) {
        double sum = 0;
        for (qsizetype i = at; i < at + frameBytes; ++i)
            sum += static_cast<uint8_t>(frames[i]);
        means.push_back(sum / static_cast<double>(frameBytes));
    }
    return means;
}

TEST_F(MovieRealCompressionDialogTest,
       SmoothFlickerCheckedThereSmoothsTheMovieAndIsCheckedAgainAfterARestart) {
    // Ten pictures of one scene, every other one a third darker.
    const QString folder = MakeFolder("pics");
    QStringList pictures;
    const QImage scene = MakeTestImage(64, 48, 5);
    for (int i = 0; i < 10; ++i) {
        QImage picture = scene;
        for (int y = 0; y < picture.height(); ++y) {
            uint8_t* row = picture.scanLine(y);
            // Three bytes a pixel. Halving and adding 40 keeps the even pictures within 40 to 167;
            // a byte of 200 becomes 140 there and 93 in an odd picture.
            for (int x = 0; x < picture.width() * 3; ++x)
                row[x] = static_cast<uint8_t>((row[x] / 2 + 40) * (i % 2 == 0 ? 1.0 : 0.67));
        }
        pictures << folder + QStringLiteral("/IMG_%1.jpg").arg(i + 1, 4, 10, QChar('0'));
        WriteBytes(pictures.back(), EncodeTestJpeg(picture, 92));
    }
    {
        fMain& w = StartOnTheRealDialog(pictures);
        const QString movie = MakeMovie(w, [](QDialog& dialog) {
            auto* frameSize = dialog.findChild<QComboBox*>(QStringLiteral("cmbFrameSize"));
            auto* smooth = dialog.findChild<QCheckBox*>(QStringLiteral("chkSmoothFlicker"));
            ASSERT_TRUE(frameSize && smooth);
            EXPECT_FALSE(smooth->isChecked()) << "off at a first start";
            frameSize->setCurrentIndex(frameSize->findData(static_cast<int>(FrameSizeFit::Fit1280x720)));
            // Clicked near the left edge, where the box itself is; the middle of a wide check box
            // can lie beyond its label and take no click.
            QTest::mouseClick(smooth, Qt::LeftButton, {}, QPoint(4, smooth->height() / 2));
            EXPECT_TRUE(smooth->isChecked());
            dialog.accept();
        });
        EXPECT_EQ(w.lblPreview->text(), "AVI is ready");
        // Small pictures stay 64 x 48 under the 1280 x 720 choice; enlarged frames would give far
        // more than ten means.
        const std::vector<double> means = FrameMeans(DecodedOf(movie.toStdString()), 64 * 48 * 3);
        ASSERT_EQ(means.size(), 10u);
        // Unsmoothed, neighbouring frames would differ by a factor of about 0.67 or 1.49, far
        // outside the 0.08 allowed here.
        for (size_t i = 1; i < means.size(); ++i)
            EXPECT_NEAR(means[i] / means[i - 1], 1.0, 0.08) << "frame " << i << " of a flicker of 40 %";
        w.close();
    }

    // A new process would know only the settings file.
    vfw::SetPreselectedChoice(CompressionChoice{});
    fMain& w = StartOnTheRealDialog(pictures);
    // Start values that fail the checks below, should the dialog not show.
    bool smoothShown = false;
    int frameSizeShown = -1;
    MakeMovie(w, [&](QDialog& dialog) {
        smoothShown = dialog.findChild<QCheckBox*>(QStringLiteral("chkSmoothFlicker"))->isChecked();
        frameSizeShown = dialog.findChild<QComboBox*>(QStringLiteral("cmbFrameSize"))->currentData().toInt();
        dialog.reject();
    });
    EXPECT_TRUE(smoothShown);
    EXPECT_EQ(frameSizeShown, static_cast<int>(FrameSizeFit::Fit1280x720));
}

TEST_F(MovieRealCompressionDialogTest, AMovieMadeWithTheDialogAsItStartedKeepsTheClassicThreeLines) {
    fMain& w = StartOnTheRealDialog(MakePictures("pics", 10));
    MakeMovie(w, [](QDialog& dialog) { dialog.accept(); });
    EXPECT_EQ(w.lblPreview->text(), "AVI is ready");
    w.close();
    // The whole file is compared, so a line written for an option left at its start value would
    // fail here too.
    EXPECT_EQ(ReadSettings(), (Root() + "/pics/\r\nUseErrorChecking\r\nFPS15\r\n").toUtf8());
}

} // namespace
