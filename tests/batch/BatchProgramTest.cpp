#include "batch/ProgramRun.h"
#include "support/TestJpeg.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class BatchProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work_.isValid());
        ASSERT_TRUE(QDir(Work()).mkpath("empty"));
        ASSERT_TRUE(QDir(Work()).mkpath("damaged"));
        WriteTextAsJpg(Work() + "/damaged/IMG_0001.jpg");
    }
    QString Work() const { return work_.path(); }

private:
    QTemporaryDir work_;
};

TEST_F(BatchProgramTest, WithoutADisplayMistakesAndEmptyFoldersEndWithTheirStatusAndOneLine) {
    struct Case {
        QStringList arguments;
        int exitCode;
        QByteArray line; // all of standard error
    };
    const Case cases[] = {
        {{"--make-movie", "out.avi", "--fps", "0", "empty"},
         2,
         "flickbrook: --fps '0': The Framerate must be a value from 1 to 30\n"},
        {{"--make-movie", "out.avi", "--platform", "xcb", "empty"},
         2,
         "flickbrook: Unknown option 'platform'.\n"},
        {{"--make-movie", "out.avi", "--quiet", "empty"},
         3,
         "flickbrook: no pictures in '" + Work().toUtf8() + "/empty'\n"},
        {{"--make-movie", "out.avi", "--quiet", "damaged"},
         3,
         "flickbrook: no pictures in '" + Work().toUtf8() + "/damaged'\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = RunProgram(c.arguments, Work());
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.standardError.toStdString();
        EXPECT_EQ(run.standardError.toStdString(), c.line.toStdString());
        EXPECT_TRUE(run.standardOutput.isEmpty());
        EXPECT_FALSE(QFile::exists(Work() + "/out.avi")) << "no movie for a run that makes none";
    }
    const ProgramRun help = RunProgram({"--help"}, Work());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.standardOutput.contains("--make-movie")) << help.standardError.toStdString();
}
} // namespace
