// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/PreviewPictures.h"
#include "platform/RuntimeError.h"
#include "support/ErrorNumber.h"
#include "support/TestJpeg.h"
#include "support/WorkerWatch.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Loads pictures through a cache that also decodes neighbours on its own thread, and compares the
// results with direct loads. Two separate measures tell who did the work: the gate counts decodes
// made by the read-ahead, and a count of bytes read shows whether the calling thread opened the
// file. A test loads a picture, names its surroundings with ExpectAround and waits until the
// read-ahead settles. Only after that wait are the decode counts steady enough to check.
const QSize View(60, 40);

class PreviewPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        for (int i = 0; i < 16; ++i) {
            paths.push_back(tmp.path() + QStringLiteral("/p%1.jpg").arg(i));
            WriteTestJpeg(paths.back(), 240, 160, static_cast<uint32_t>(i));
            // LoadHere calls a picture decoded when more than 1024 bytes were read, so every file
            // must be well above that or a real read could go unnoticed.
            ASSERT_GT(QFile(paths.back()).size(), 2048);
        }
    }
    // The hook goes into the read-ahead settings alone, so a picture decoded by Load itself leaves
    // its gate count at 0.
    PreviewPictures::Settings WithGate() {
        PreviewPictures::Settings settings;
        settings.ReadAhead.BeforeDecode = gate.Hook();
        return settings;
    }
    // Loads on this thread; `decoded` tells whether this thread read the file for it (reading the
    // counter costs a few hundred bytes itself, each picture's file is larger).
    QImage LoadHere(PreviewPictures& previews, int i, bool& decoded) {
        const int64_t before = BytesReadSoFar();
        QImage image = previews.Load(paths[static_cast<size_t>(i)], View);
        decoded = BytesReadSoFar() - before > 1024;
        return image;
    }
    QImage Direct(int i) const { return LoadPictureForView(paths[static_cast<size_t>(i)], View); }
    // Shows picture i as the scroller does: load it, then read around it.
    void Show(PreviewPictures& previews, int i) {
        previews.Load(paths[static_cast<size_t>(i)], View);
        previews.ExpectAround(paths, static_cast<int>(paths.size()), i, View);
        // Without this wait the counts and the cache would depend on how far the background thread
        // had got.
        previews.ReadAhead().WaitUntilSettled();
    }

    QTemporaryDir tmp;
    std::vector<QString> paths;
    // The fixture outlives the locals of a test body, so the hook stays valid until the
    // PreviewPictures using it is gone.
    DecodeGate gate;
};

TEST_F(PreviewPicturesTest, TheNextStepsPictureWasReadAheadInTheDirectionOfTravel) {
    PreviewPictures previews(WithGate());
    Show(previews, 8);
    // With no earlier step to go by, the read-ahead favours going forward: three pictures ahead of
    // 8 and two behind it. Pictures 12 and 5 lie one past each end.
    for (int i : {9, 10, 11, 7, 6})
        EXPECT_EQ(gate.Decodes(paths[static_cast<size_t>(i)]), 1) << i;
    EXPECT_EQ(gate.Decodes(paths[12]), 0);
    EXPECT_EQ(gate.Decodes(paths[5]), 0);

    // Back one step: the pictures behind 7 are now ahead, and none is decoded twice.
    bool decoded = true;
    // The flag starts out true so that the check below cannot pass on a value nobody set. Direct
    // reads the file on this thread too, but outside the span LoadHere measures.
    EXPECT_EQ(LoadHere(previews, 7, decoded), Direct(7));
    EXPECT_FALSE(decoded);
    previews.ExpectAround(paths, static_cast<int>(paths.size()), 7, View);
    previews.ReadAhead().WaitUntilSettled();
    // Going from 8 to 7 turns the direction round, so three ahead are now 6, 5 and 4. Pictures 6
    // and 9 keep their count of 1 from the first round; 5 and 4 are the new decodes.
    for (int i : {6, 5, 4, 9})
        EXPECT_EQ(gate.Decodes(paths[static_cast<size_t>(i)]), 1) << i;
    EXPECT_EQ(gate.Decodes(paths[8]), 0) << "shown before, so cached";
    for (int i : {8, 6, 5, 4, 9}) {
        EXPECT_EQ(LoadHere(previews, i, decoded), Direct(i)) << i;
        EXPECT_FALSE(decoded) << i;
    }
}

TEST_F(PreviewPicturesTest, AChangedOrDeletedPictureIsNeverShownFromTheCache) {
    // At 90 by 70 this differs in shape from the 240 by 160 originals, so a stale picture cannot
    // pass for the new one.
    const QByteArray other = MakeTestJpeg(90, 70, 99);
    struct Change {
        const char* what;
        int picture; // 8 was shown, 9 was read ahead
        std::function<void(const QString&)> apply;
    };
    // Every change runs against a new cache. An ASSERT inside one of these lambdas leaves only the
    // lambda, and the loop below still goes on.
    const Change changes[] = {
        {"shown, rewritten", 8, [&](const QString& p) { WriteBytes(p, other); }},
        {"read ahead, rewritten", 9, [&](const QString& p) { WriteBytes(p, other); }},
        {"read ahead, replaced by a rename", 9,
         [&](const QString& p) {
             WriteBytes(p + ".new", other);
             // QFile::rename does not overwrite an existing file, so the old one has to go first.
             ASSERT_TRUE(QFile::remove(p));
             ASSERT_TRUE(QFile::rename(p + ".new", p));
         }},
        {"shown, rewritten at the same size with its times set back", 8,
         [&](const QString& p) {
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             // Length and times stay as they were, so a cache that compared only those would show
             // the old picture.
             RewriteKeepingTimes(p, SameSizeOtherPicture(file.readAll()));
         }},
        {"shown, deleted", 8, [&](const QString& p) { ASSERT_TRUE(QFile::remove(p)); }},
        {"read ahead, deleted", 9, [&](const QString& p) { ASSERT_TRUE(QFile::remove(p)); }},
    };
    for (const Change& change : changes) {
        PreviewPictures previews;
        Show(previews, 8);
        const QString& path = paths[static_cast<size_t>(change.picture)];
        // The old picture and the old bytes are both taken before the change: one to prove that
        // the display changed, the other to put the file back.
        const QImage before = Direct(change.picture);
        const QByteArray original = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        change.apply(path);
        QImage shown;
        const int error = ErrorNumberOf([&] { shown = previews.Load(path, View); });
        // A file that still exists must show its present content, and the comparison with the
        // earlier picture proves that the change was visible at all. A deleted file must raise an
        // error even though its picture was cached.
        if (QFile::exists(path)) {
            EXPECT_EQ(error, 0) << change.what;
            EXPECT_EQ(shown, LoadPictureForView(path, View)) << change.what;
            EXPECT_NE(shown, before) << change.what;
        } else {
            EXPECT_EQ(error, ErrNo::FileNotFound) << change.what;
        }
        // The next case shows picture 8 and reads ahead to 9 again, so both files must be whole.
        WriteBytes(path, original);
    }
}

TEST_F(PreviewPicturesTest, TheCacheKeepsTheMostRecentPicturesWithinItsBytes) {
    PreviewPictures::Settings settings;
    // The pictures share one size, so this budget holds three of them. Loading six needs twice
    // that and forces the early ones out.
    settings.CacheBytes = 3 * static_cast<size_t>(Direct(0).sizeInBytes());
    PreviewPictures previews(settings);
    for (int i = 0; i < 6; ++i)
        previews.Load(paths[static_cast<size_t>(i)], View);
    EXPECT_LE(previews.CachedBytes(), settings.CacheBytes);
    bool decoded = false;
    LoadHere(previews, 5, decoded);
    EXPECT_FALSE(decoded) << "the latest is kept";
    LoadHere(previews, 0, decoded);
    EXPECT_TRUE(decoded) << "the oldest made room";
    EXPECT_EQ(previews.Load({}, View), QImage());
}

TEST_F(PreviewPicturesTest, DroppingLeavesNoThreadAndNoPicture) {
    // The hold is set before the read-ahead can start, so the wait below is sure to catch a thread
    // in the middle of decoding picture 9. It is released before Drop because a held decode could
    // not finish and let its thread end.
    gate.Hold(paths[9]);
    PreviewPictures previews(WithGate());
    previews.Load(paths[8], View);
    previews.ExpectAround(paths, static_cast<int>(paths.size()), 8, View);
    gate.WaitForDecodeOf(paths[9]);
    gate.ReleaseAll();
    previews.Drop();
    EXPECT_EQ(previews.CachedBytes(), 0u);
    EXPECT_EQ(previews.ReadAhead().HeldBytes(), 0u);
    EXPECT_EQ(ThreadCountAfterJoins(PictureReadAhead::ThreadName), 0);
    // Pictures still load afterwards, and only the list given counts.
    EXPECT_EQ(previews.Load(paths[9], View), Direct(9));
    // How many neighbours were decoded before Drop depends on timing, so the checks below compare
    // with counts taken here rather than with fixed numbers.
    const int decodesOf10 = gate.Decodes(paths[10]), decodesOf8 = gate.Decodes(paths[8]);
    // A count of 10 admits indexes 0 to 9 of the sixteen paths, so picture 10 stays untouched
    // although it is the next one. Picture 8 lost its cached copy in Drop and is decoded once
    // more.
    previews.ExpectAround(paths, 10, 9, View);
    previews.ReadAhead().WaitUntilSettled();
    EXPECT_EQ(gate.Decodes(paths[10]), decodesOf10) << "beyond the count given";
    EXPECT_EQ(gate.Decodes(paths[8]), decodesOf8 + 1);
}

} // namespace
