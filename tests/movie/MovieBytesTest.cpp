// SPDX-License-Identifier: GPL-3.0-or-later
// The movie files themselves, byte for byte: a change in how the pictures reach the file (the
// decode, the temporary bitmap, the bitmap object, the loop's order and skips) shows here even
// where the decoded frames would still look alike. Uncompressed, so the bytes do not depend on the
// machine's core count; the checksums were taken with Debian 12's FFmpeg and libjpeg-turbo. A
// deliberate change of the video library's file layout changes them too: take them again then,
// once the frame tests show the same pictures at the same positions.
#include "movie/MovieFixture.h"

#include "support/TestJpeg.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>

namespace {

using MovieBytesTest = MovieFixture;

QByteArray Sha256Of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

TEST_F(MovieBytesTest, MoviesComeOutByteForByteAsBefore) {
    struct Case {
        const char* name;
        // Makes the pictures, starts the window on them and sets the choices.
        std::function<fMain&()> prepare;
        const char* sha256;
    };
    const Case cases[] = {
        {"forward", [&]() -> fMain& { return StartWithList("forward", MakePictures("forward", 7)); },
         "b0e6e5437be01bba8992150bf0d4d28bf3cd6399c8164ef5fdea6a7a5dfb62b6"},
        {"reverse_marked",
         [&]() -> fMain& {
             fMain& w = StartWithList("reverse_marked", MakePictures("reverse_marked", 10), {2, 5, 7});
             w.chkReverse->setChecked(true);
             w.txtFPS->setText("24");
             return w;
         },
         "b77129f96a8bb7f0c6eceb0592a32399e15d99cd6784694b0111769043aec962"},
        {"other_sizes",
         [&]() -> fMain& {
             return StartWithList(
                 "other_sizes",
                 MakePictures("other_sizes", {{32, 24}, {32, 25}, {32, 24}, {31, 24}, {32, 24}}));
         },
         "2aec25ec8f0b2a31ecbb4f9bec9f3c281d08904d09114db6187d18326b0205d1"},
        {"undecodable",
         [&]() -> fMain& {
             const QStringList pictures = MakePictures("undecodable", 4);
             fMain& w = StartWithList("undecodable", pictures);
             WriteTextAsJpg(pictures[2]);
             return w;
         },
         "9d02deaef1997556146201f03727526c0aa647f4218573149a7d8ed888466393"},
        {"odd_size",
         [&]() -> fMain& { return StartWithList("odd_size", MakePictures("odd_size", 3, 65, 49)); },
         "877dffdbb58f42fcf8ddb5a9954fe8fe35056de5db1deb337c7604328188d51f"},
        {"first_entry_fixes_size",
         [&]() -> fMain& {
             const QStringList pictures =
                 MakePictures("first_entry_fixes_size", {{40, 30}, {32, 24}, {40, 30}});
             fMain& w = StartWithList("first_entry_fixes_size", pictures, {1, 2});
             w.chkReverse->setChecked(true);
             return w;
         },
         "aedd083d070f4aa19cee0b054cb0c90922ecaba4612b23e37e915c8952445bc6"},
        {"nothing_marked",
         [&]() -> fMain& { return StartWithList("nothing_marked", MakePictures("nothing_marked", 3), {}); },
         "cda698c00d4d1b76825817053151a295380a73e5735d48965c021a5d30a6f78c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fMain& w = c.prepare();
        const QString movie = ScriptMovie(QString::fromLatin1(c.name) + ".avi");

        w.cmdWriteAVI_Click();

        ASSERT_EQ(shell.opened.size(), 1);
        shell.opened.clear();
        EXPECT_EQ(Sha256Of(movie).toStdString(), c.sha256);
    }
}

} // namespace
