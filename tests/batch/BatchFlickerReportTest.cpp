// SPDX-License-Identifier: GPL-3.0-or-later
// Flicker smoothing from the command line: the summary line at the end of the run, and the report
// file --flicker-report writes.
#include "batch/ProgramRun.h"
#include "commandline/CommandLine.h"
#include "support/TestJpeg.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

class BatchFlickerReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work_.isValid());
        ASSERT_TRUE(QDir(Work()).mkpath("shots"));
        // A still scene whose exposure flickers, and a flash at picture 4.
        const QImage scene = MakeTestImage(64, 48, 5);
        for (int i = 1; i <= 10; ++i) {
            const double gain = i == 4 ? 1.7 : i % 2 == 0 ? 1.08 : 0.93;
            QImage picture = scene;
            for (int y = 0; y < picture.height(); ++y) {
                uint8_t* row = picture.scanLine(y);
                for (int x = 0; x < picture.width() * 3; ++x)
                    row[x] = static_cast<uint8_t>(std::min(255.0, std::round((row[x] * 0.5 + 20) * gain)));
            }
            WriteBytes(Work() + QStringLiteral("/shots/IMG_%1.jpg").arg(i, 4, 10, QChar('0')),
                       EncodeTestJpeg(picture, 92));
        }
        QFile old(Work() + "/old.csv");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }
    QString Work() const { return work_.path(); }
    StartRequest Read(const QStringList& arguments) {
        return ReadCommandLine(QStringList{"/usr/bin/flickbrook"} + arguments, Work());
    }

private:
    QTemporaryDir work_;
};

TEST_F(BatchFlickerReportTest, TheOptionNamesAFileBesideTheMovie) {
    const StartRequest r =
        Read({"--make-movie", "out.avi", "--smooth-flicker", "--flicker-report", "r.csv", "shots"});
    ASSERT_EQ(r.action, StartAction::MakeMovie) << r.errors.toStdString();
    EXPECT_EQ(r.movie.flickerReport, Work() + "/r.csv");
    EXPECT_TRUE(Read({"--make-movie", "out.avi", "--smooth-flicker", "shots"}).movie.flickerReport.isEmpty());
    EXPECT_EQ(Read({"--make-movie", "out.avi", "--smooth-flicker", "--flicker-report", "old.csv",
                    "--overwrite", "shots"})
                  .action,
              StartAction::MakeMovie);
    const StartRequest help = Read({"--help"});
    EXPECT_TRUE(help.output.contains("--flicker-report <file.csv>")) << help.output.toStdString();
}

TEST_F(BatchFlickerReportTest, MistakesAreRefusedWithOneLine) {
    struct Case {
        QStringList options; // between "--make-movie out.avi" and the folder
        QString message;     // after "flickbrook: "
    };
    const Case cases[] = {
        {{"--flicker-report", "r.csv"}, "--flicker-report needs --smooth-flicker"},
        {{"--smooth-flicker", "--flicker-report="}, "--flicker-report needs the name of the report file"},
        {{"--smooth-flicker", "--flicker-report", "old.csv"},
         "--flicker-report 'old.csv': exists already; --overwrite replaces it"},
        {{"--smooth-flicker", "--flicker-report", "out.avi"},
         "--flicker-report 'out.avi': is the movie file"},
        {{"--smooth-flicker", "--flicker-report", "shots/IMG_0001.jpg", "--overwrite"},
         "--flicker-report 'shots/IMG_0001.jpg': a report may not take a picture's name"},
        {{"--smooth-flicker", "--flicker-report", "shots"}, "--flicker-report 'shots': is a folder"},
        {{"--smooth-flicker", "--flicker-report", "gone/r.csv"},
         "--flicker-report 'gone/r.csv': its folder does not exist"},
    };
    for (const Case& c : cases) {
        const QStringList arguments =
            QStringList{"--make-movie", "out.avi"} + c.options + QStringList{"shots"};
        const StartRequest r = Read(arguments);
        const std::string label = arguments.join(' ').toStdString();
        EXPECT_EQ(r.action, StartAction::Refuse) << label;
        EXPECT_EQ(r.exitStatus, 2) << label;
        EXPECT_EQ(r.errors, "flickbrook: " + c.message + "\n") << label;
    }
    const StartRequest withoutMovie = Read({"--flicker-report", "r.csv", "shots"});
    EXPECT_EQ(withoutMovie.errors, "flickbrook: --flicker-report is for a movie made with --make-movie\n");
}

TEST_F(BatchFlickerReportTest, ARunEndsWithTheSummaryAndWritesTheReport) {
    const ProgramRun run = RunProgram(
        {"--make-movie", "out.avi", "--smooth-flicker", "--flicker-report", "report.csv", "shots"}, Work());
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QList<QByteArray> lines = run.standardError.trimmed().split('\n');
    ASSERT_GE(lines.size(), 2);
    const QString summary = QString::fromUtf8(lines[lines.size() - 2]);
    EXPECT_TRUE(summary.startsWith(QStringLiteral("flickbrook: flicker "))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral(" stop \u2192 "))) << summary.toStdString();
    EXPECT_TRUE(summary.endsWith(QStringLiteral(" stop frame to frame; 1 outlier at frame 4")))
        << summary.toStdString();

    QFile report(Work() + "/report.csv");
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = report.readAll().trimmed().split('\n');
    ASSERT_EQ(rows.size(), 11);
    EXPECT_EQ(rows[0], "frame,picture,measured level,target level,gain,outlier");
    for (int i = 1; i <= 10; ++i) {
        const QList<QByteArray> fields = rows[i].split(',');
        ASSERT_EQ(fields.size(), 6) << rows[i].toStdString();
        EXPECT_EQ(fields[0].toInt(), i);
        EXPECT_EQ(QString::fromUtf8(fields[1]),
                  Work() + QStringLiteral("/shots/IMG_%1.jpg").arg(i, 4, 10, QChar('0')));
        const double measured = fields[2].toDouble(), target = fields[3].toDouble(),
                     gain = fields[4].toDouble();
        EXPECT_NEAR(target, measured * gain, 0.02) << rows[i].toStdString();
        EXPECT_EQ(fields[5], i == 4 ? "1" : "0");
        EXPECT_LT(gain, i == 4 || i % 2 == 0 ? 1.0 : 2.0) << "the brighter pictures are darkened";
        EXPECT_GT(gain, i == 4 || i % 2 == 0 ? 0.0 : 1.0) << "the darker ones brightened";
    }

    const ProgramRun quiet =
        RunProgram({"--make-movie", "quiet.avi", "--smooth-flicker", "--quiet", "shots"}, Work());
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_TRUE(quiet.standardError.isEmpty()) << "the summary is a notice, which --quiet leaves out";
}

} // namespace
