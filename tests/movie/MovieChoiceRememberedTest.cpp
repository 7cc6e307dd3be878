// SPDX-License-Identifier: GPL-3.0-or-later
// The compression dialog starts from the last movie's choice, also after a restart: the settings
// file keeps it in lines after the classic three.
#include "movie/MovieFixture.h"

#include "video/AviFile.h"
#include "video/AviRecords.h"
#include "window/FolderList.h"
#include "window/VideoSettingsLines.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

class MovieChoiceRememberedTest : public MovieFixture {
protected:
    void SetUp() override {
        MovieFixture::SetUp();
        pictures_ = MakePictures("pics", 3);
    }

    // Makes a movie of the folder, answering the compression dialog with `answer`; what the dialog
    // was preselected with.
    CompressionChoice MakeMovie(fMain& w, const CompressionChoice& answer) {
        // A mismatch inside LoadList is reported but does not end this helper, because its ASSERT
        // returns from LoadList alone.
        LoadList(w, pictures_, {0, 1, 2});
        fileDialogs.Answer(WorkFolder() + "/movie.avi");
        compression.answers.push_back(answer);
        w.cmdWriteAVI_Click();
        EXPECT_EQ(w.lblPreview->text(), "AVI is ready");
        // `preselected` may hold entries of earlier movies, so the last one belongs to this call.
        // The empty case returns a default choice, since back() needs at least one element.
        return compression.preselected.empty() ? CompressionChoice{} : compression.preselected.back();
    }

    fMain& StartInPictures() {
        fMain& w = Start();
        w.Dirlist->SetPath(Root() + "/pics");
        return w;
    }

    // Full frames, as the dialog starts on a first run.
    static CompressionChoice FullFrames() { return DefaultVideoChoice(); }

    // One value for the full round trip: answered in the dialog, written at the close, read at the
    // next start and compared as a whole.
    static CompressionChoice Chosen() {
        CompressionChoice choice;
        choice.fccHandler = vfw::MakeFourCC("MJPG");
        choice.quality = 6400;
        choice.keyFrameEvery = 12;
        choice.useKeyFrameEvery = true;
        choice.frameSize = FrameSizeFit::Fit1920x1080;
        choice.smoothFlicker = true;
        return choice;
    }

    QStringList pictures_;
};

TEST_F(MovieChoiceRememberedTest, TheLastMoviesChoiceIsPreselectedAfterARestart) {
    {
        fMain& w = StartInPictures();
        EXPECT_EQ(MakeMovie(w, Chosen()), FullFrames()) << "a first start offers today's defaults";
        w.close();
    }
    // Has to follow the close, which writes the settings.
    const QByteArray settings = ReadSettings();
    // Only the beginning is compared, which leaves the order of the Video lines after the first
    // open.
    EXPECT_TRUE(settings.startsWith((Root() + "/pics/\r\nUseErrorChecking\r\nFPS15\r\nVideo.").toUtf8()))
        << settings.toStdString();
    // A new process would start from nothing but the file.
    vfw::SetPreselectedChoice(FullFrames());

    fMain& w = StartInPictures();
    // The answer given is FullFrames(), while the value compared is what the dialog offered before
    // that answer. One call thus checks the restored choice and puts the defaults back for the
    // close below.
    EXPECT_EQ(MakeMovie(w, FullFrames()), Chosen());
    w.close();
    EXPECT_EQ(ReadSettings(), (Root() + "/pics/\r\nUseErrorChecking\r\nFPS15\r\n").toUtf8())
        << "back at the defaults, the file is the classic three lines again";
}

TEST_F(MovieChoiceRememberedTest, AnOldThreeLineFileReadsAsBefore) {
    // A choice made earlier in this process is not carried into a window whose settings hold none.
    {
        fMain& w = StartInPictures();
        MakeMovie(w, Chosen());
        w.close();
    }
    // Written after the close, as the closing window would otherwise replace it with its own
    // settings.
    WriteSettings((Root() + "/pics/\r\nDontUseErrorChecking\r\nFPS24\r\n").toUtf8());
    fMain& w = Start();
    EXPECT_EQ(w.Dirlist->Path(), Root() + "/pics");
    EXPECT_FALSE(w.chkErrorChecking->isChecked());
    EXPECT_EQ(w.txtFPS->text(), "24");
    EXPECT_EQ(MakeMovie(w, FullFrames()), FullFrames());
}

TEST_F(MovieChoiceRememberedTest, GarbageInTheNewLinesFallsBackToTheDefaultsThere) {
    WriteSettings((Root() + "/pics/\r\n"
                            "Video.Compressor=????\r\n"
                            "Video.Quality=very high\r\n"
                            "Video.FrameSize=8000x8000\r\n"
                            "Video.SmoothFlicker=\xff\xfe\r\n"
                            "Video.KeyFrameEvery=-4\r\n"
                            "DontUseErrorChecking\r\n"
                            "Video.Quality=2500\r\n"
                            "FPS 12\r\n")
                      .toUtf8());
    fMain& w = Start();
    EXPECT_EQ(w.Dirlist->Path(), Root() + "/pics");
    EXPECT_FALSE(w.chkErrorChecking->isChecked());
    // Everything after "FPS" is taken as it stands, so "FPS 12" gives the text " 12" with its
    // space.
    EXPECT_EQ(w.txtFPS->text(), " 12");
    // Quality appears twice in the file: "very high" is passed over and the later 2500 counts. The
    // other Video lines hold no usable value and leave their fields at the defaults.
    CompressionChoice expected = FullFrames();
    expected.quality = 2500;
    EXPECT_EQ(MakeMovie(w, FullFrames()), expected);
}

} // namespace
