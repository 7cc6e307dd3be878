// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/PictureReadAhead.h"
#include "pictures/ExifTime.h"
#include "platform/RuntimeError.h"
#include "support/ErrorNumber.h"
#include "support/TaskLimit.h"
#include "support/TestJpeg.h"
#include "support/WorkerWatch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks a background picture reader by writing small JPEG files into a temporary folder,
// announcing them in the order the caller will want them, and comparing what comes back with a
// decode done directly on the test's own thread. An order is given with one of the Expect calls,
// workers decode it, and the Take calls hand pictures or capture times over in turn. An empty or
// false result from a picture take means the caller must decode for itself. Tests that look at
// memory use or worker results first wait until the reader has settled, while tests about timing
// hold a chosen decode with a gate.
const QSize View(60, 40);

// Size of a 24-bit bitmap whose rows are padded to a multiple of four bytes. A width of 136 gives
// rows of 408 bytes, so 136 by 78 takes 31824 bytes; a width of 41 would be padded from 123 to 124
// bytes per row.
size_t SavingBytes(int width, int height) {
    return static_cast<size_t>((width * 3 + 3) & ~3) * static_cast<size_t>(height);
}

// Gives each test a temporary folder of its own, with helpers to fill it and to decode a picture
// without any read-ahead.
class PictureReadAheadTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with a folder that
    // was not created.
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString Path(const QString& name) const { return tmp.path() + "/" + name; }
    // Pictures p0.jpg ... of different sizes and content.
    std::vector<QString> WritePictures(int count) {
        std::vector<QString> paths;
        for (int i = 0; i < count; ++i) {
            paths.push_back(Path(QStringLiteral("p%1.jpg").arg(i)));
            // The index sets both the size and the seed, so a picture returned for the wrong path
            // cannot pass a comparison. p0 is 80 by 50, p5 is 120 by 70 and p7 is 136 by 78; tests
            // with budgets rely on these sizes.
            WriteTestJpeg(paths.back(), 80 + 8 * i, 50 + 4 * i, static_cast<uint32_t>(i));
        }
        return paths;
    }
    // The reference result: the same loader at the same view size, run on the calling thread.
    static QImage Direct(const QString& path) { return LoadPictureForView(path, View); }

    // The folder is removed with the fixture, after the test body's local objects are gone, so a
    // reader and its workers never outlive the files they read.
    QTemporaryDir tmp;
};

TEST_F(PictureReadAheadTest, PicturesComeBackInTheCallersOrderWhateverOrderTheWorkersFinishIn) {
    const std::vector<QString> paths = WritePictures(6);
    // Declared before the reader so that it is destroyed after it: the workers call the gate's
    // hook for as long as they run.
    DecodeGate gate;
    gate.Hold(paths[0]);
    PictureReadAhead readAhead({.Workers = 2, .BeforeDecode = gate.Hook()});
    readAhead.ExpectForView(paths, View);
    // One worker is held on the first picture; the other has decoded the next ones in turn once it
    // reaches the last.
    gate.WaitForDecodeOf(paths[5]);
    // The first picture cannot be decoded while the gate holds it, so the gate opens before the
    // loop asks for that picture.
    gate.ReleaseAll();
    for (const QString& path : paths) {
        const std::optional<QImage> image = readAhead.TakeForView(path, View);
        ASSERT_TRUE(image.has_value()) << qPrintable(path);
        EXPECT_EQ(*image, Direct(path)) << qPrintable(path);
    }
    // A picture that has been handed over no longer counts as held, so taking all six leaves
    // nothing.
    EXPECT_EQ(readAhead.HeldBytes(), 0u);
}

TEST_F(PictureReadAheadTest, FullSizePicturesAreTheSavingDecodesOwn) {
    const std::vector<QString> paths = WritePictures(3);
    PictureReadAhead readAhead;
    readAhead.ExpectForSaving(paths);
    readAhead.WaitUntilSettled();
    for (const QString& path : paths) {
        BitmapPicture expected;
        LoadPictureForSaving(path, expected);
        const std::optional<BitmapPicture> picture = readAhead.TakeForSaving(path);
        ASSERT_TRUE(picture.has_value()) << qPrintable(path);
        EXPECT_EQ(picture->Width, expected.Width);
        EXPECT_EQ(picture->Height, expected.Height);
        EXPECT_TRUE(picture->Bits == expected.Bits) << qPrintable(path);
    }
    // Another scale is another picture: none was read ahead for it.
    readAhead.ExpectForSaving(paths);
    EXPECT_FALSE(readAhead.TakeForView(paths[0], View).has_value());
}

TEST_F(PictureReadAheadTest, APictureChangedOrDeletedAfterItWasReadIsLeftToTheCaller) {
    // One way a file can change behind the reader's back. The label also names the test files and
    // appears in failure messages.
    struct Change {
        const char* what;
        std::function<void(const QString&)> apply;
    };
    const QByteArray other = MakeTestJpeg(90, 70, 42);
    const Change changes[] = {
        {"rewritten in place", [&](const QString& p) { WriteBytes(p, other); }},
        {"replaced by a rename",
         [&](const QString& p) {
             // The new content arrives under another name and is then moved over the old one, so
             // the path leads to a different file rather than to the same one with new bytes.
             WriteBytes(p + ".new", other);
             ASSERT_EQ(rename(QFile::encodeName(p + ".new").constData(), QFile::encodeName(p).constData()), 0);
         }},
        {"touched", [&](const QString& p) {
             struct stat st {};
             ASSERT_EQ(stat(QFile::encodeName(p).constData(), &st), 0);
             // Keeps the access time and moves the modification time on by five seconds. The
             // content is untouched, yet the picture must still be refused, because the reader
             // goes by the file's state and not by comparing pixels.
             const timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec + 5, st.st_mtim.tv_nsec}};
             ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(p).constData(), times, 0), 0);
         }},
        {"rewritten at the same size with its times set back",
         [&](const QString& p) {
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             // Neither the size nor the modification time gives this change away, so a check that
             // compared only those two would hand out the old picture.
             RewriteKeepingTimes(p, SameSizeOtherPicture(file.readAll()));
         }},
        {"deleted", [&](const QString& p) { ASSERT_TRUE(QFile::remove(p)); }},
    };
    for (const Change& change : changes) {
        // File names come from the label, which gives each change fresh files and leaves the last
        // one as deleted.jpg for the check after the loop.
        const QString path = Path(QStringLiteral("%1.jpg").arg(change.what));
        const QString next = Path(QStringLiteral("%1-next.jpg").arg(change.what));
        WriteTestJpeg(path, 64, 48, 1);
        WriteTestJpeg(next, 64, 48, 2);
        PictureReadAhead readAhead;
        readAhead.ExpectForView({path, next}, View);
        // Both pictures must have been read before the change is made; otherwise a worker might
        // simply decode the new content and the test would prove nothing.
        readAhead.WaitUntilSettled();
        change.apply(path);
        // The changed picture is asked for first. Refusing it must not cost the caller the
        // unchanged one that follows.
        EXPECT_FALSE(readAhead.TakeForView(path, View).has_value()) << change.what;
        EXPECT_TRUE(readAhead.TakeForView(next, View).has_value()) << change.what;
    }
    // The caller's own decode then sees the file as it is now.
    EXPECT_EQ(ErrorNumberOf([&] { LoadPictureForView(Path("deleted.jpg"), View); }), ErrNo::FileNotFound);
}

TEST_F(PictureReadAheadTest, APictureChangedWhileAWorkerHoldsItIsLeftToTheCaller) {
    const std::vector<QString> paths = WritePictures(1);
    DecodeGate gate;
    gate.Hold(paths[0]);
    PictureReadAhead readAhead({.BeforeDecode = gate.Hook()});
    readAhead.ExpectForView(paths, View);
    gate.WaitForDecodeOf(paths[0]);
    // The rewrite falls between the worker's arrival at the hook and its release, so the file
    // changes while the work on it is under way. Even a successful decode afterwards must not be
    // handed out.
    WriteBytes(paths[0], MakeTestJpeg(30, 30, 9));
    gate.ReleaseAll();
    EXPECT_FALSE(readAhead.TakeForView(paths[0], View).has_value());
}

TEST_F(PictureReadAheadTest, AFailedDecodeGivesNothingAndTheNextPicturesStillCome) {
    WriteTestJpeg(Path("good.jpg"), 64, 48, 1);
    WriteTruncatedJpeg(Path("cut.jpg"), 64, 48);
    WriteTextAsJpg(Path("text.jpg"));
    ASSERT_TRUE(QDir().mkdir(Path("folder.jpg")));
    // Stands behind all the failing entries, so it only arrives if the workers carry on after each
    // failure.
    WriteTestJpeg(Path("last.jpg"), 64, 48, 2);
    const std::vector<QString> paths = {Path("good.jpg"), Path("cut.jpg"), Path("text.jpg"), Path("missing.jpg"),
                                        Path("folder.jpg"), Path("last.jpg")};
    PictureReadAhead readAhead;
    readAhead.ExpectForView(paths, View);
    readAhead.WaitUntilSettled();
    for (const QString& path : paths) {
        const std::optional<QImage> image = readAhead.TakeForView(path, View);
        // The direct decode decides what is expected: error number 0 means the reader must have a
        // picture, and any other number means it must have none. No list of which files are bad
        // has to be kept here.
        const int error = ErrorNumberOf([&] { Direct(path); });
        EXPECT_EQ(image.has_value(), error == 0) << qPrintable(path);
        if (image) {
            EXPECT_EQ(*image, Direct(path)) << qPrintable(path);
        }
    }
}

TEST_F(PictureReadAheadTest, APictureWithoutItsTablesFailsOnAWorkerThatDecodedAGoodOneBefore) {
    WriteTestJpeg(Path("good.jpg"), 64, 48, 1);
    // A JPEG decoder can keep quantisation tables from one image to the next. If those of good.jpg
    // were still in place, this file would decode with tables that are not its own instead of
    // failing.
    WriteBytes(Path("no-tables.jpg"), WithoutQuantisationTables(MakeTestJpeg(64, 48, 2)));
    // One worker, which decodes them in this order with one decoder.
    const std::vector<QString> paths = {Path("good.jpg"), Path("no-tables.jpg")};
    // Both kinds of decode are tried, each with a new reader, so nothing carries over from one
    // round to the other.
    for (const bool forSaving : {false, true}) {
        PictureReadAhead readAhead({.Workers = 1});
        if (forSaving)
            readAhead.ExpectForSaving(paths);
        else
            readAhead.ExpectForView(paths, View);
        readAhead.WaitUntilSettled();
        EXPECT_TRUE(forSaving ? readAhead.TakeForSaving(paths[0]).has_value()
                              : readAhead.TakeForView(paths[0], View).has_value());
        EXPECT_FALSE(forSaving ? readAhead.TakeForSaving(paths[1]).has_value()
                               : readAhead.TakeForView(paths[1], View).has_value())
            << (forSaving ? "for saving" : "for the view");
    }
}

TEST_F(PictureReadAheadTest, TakingAPictureDropsTheOnesBeforeItAndOnlyThose) {
    const std::vector<QString> paths = WritePictures(4);
    PictureReadAhead readAhead;
    readAhead.ExpectForView(paths, View);
    readAhead.WaitUntilSettled();
    // A request that matches nothing expected must leave the queue alone. These two misses come
    // before the real take, which would fail if either had dropped pictures.
    EXPECT_FALSE(readAhead.TakeForView(Path("never-expected.jpg"), View).has_value());
    EXPECT_FALSE(readAhead.TakeForView(paths[2], QSize(10, 10)).has_value()) << "another scale";
    ASSERT_TRUE(readAhead.TakeForView(paths[2], View).has_value());
    EXPECT_FALSE(readAhead.TakeForView(paths[0], View).has_value()) << "passed over";
    EXPECT_FALSE(readAhead.TakeForView(paths[1], View).has_value()) << "passed over";
    // Only p3 is left: p2 has been handed over, and p0 and p1 were dropped when it was taken.
    EXPECT_EQ(readAhead.HeldBytes(), static_cast<size_t>(Direct(paths[3]).sizeInBytes()));
    EXPECT_TRUE(readAhead.TakeForView(paths[3], View).has_value());
    EXPECT_EQ(readAhead.HeldBytes(), 0u);
}

TEST_F(PictureReadAheadTest, ANewOrderKeepsThePicturesItSharesWithTheOldOne) {
    const std::vector<QString> paths = WritePictures(4);
    // Holds nothing here and only counts decodes. The direct decodes used for comparison do not go
    // through the hook, so they do not add to the counts.
    DecodeGate gate;
    PictureReadAhead readAhead({.BeforeDecode = gate.Hook()});
    readAhead.ExpectForView({paths[0], paths[1], paths[2]}, View);
    readAhead.WaitUntilSettled();
    // Leaves out p0, swaps p1 and p2, and adds p3. The two shared pictures must be kept although
    // their places have changed.
    readAhead.ExpectForView({paths[2], paths[1], paths[3]}, View);
    readAhead.WaitUntilSettled();
    EXPECT_EQ(readAhead.TakeForView(paths[2], View), Direct(paths[2]));
    EXPECT_EQ(readAhead.TakeForView(paths[3], View), Direct(paths[3])) << "after the one passed over";
    EXPECT_FALSE(readAhead.TakeForView(paths[0], View).has_value()) << "no longer expected";
    // p1 and p2 stand in both orders, so a count of 2 for either would mean that it was thrown
    // away and decoded again.
    for (const QString& path : paths)
        EXPECT_EQ(gate.Decodes(path), 1) << qPrintable(path);
}

TEST_F(PictureReadAheadTest, HeldPicturesStayWithinTheBudgetAndTheNextOneIsNeverHeldBack) {
    const std::vector<QString> paths = WritePictures(8);
    // Room for two of the largest of these pictures at full size, a few of the smaller ones.
    const size_t budget = 2 * SavingBytes(136, 78);
    PictureReadAhead readAhead({.BudgetBytes = budget, .Workers = 4});
    readAhead.ExpectForSaving(paths);
    for (const QString& path : paths) {
        // Each take makes room for further decodes, so the limit is checked again in every round
        // once the workers have come to rest.
        readAhead.WaitUntilSettled();
        EXPECT_LE(readAhead.HeldBytes(), budget);
        BitmapPicture expected;
        LoadPictureForSaving(path, expected);
        const std::optional<BitmapPicture> picture = readAhead.TakeForSaving(path);
        ASSERT_TRUE(picture.has_value()) << qPrintable(path);
        EXPECT_TRUE(picture->Bits == expected.Bits) << qPrintable(path);
    }
}

// A movie whose compressor needs the room lowers the budget once the read-ahead is under way.
TEST_F(PictureReadAheadTest, ALowerBudgetLetsGoOfSparesAndReadsFewerAhead) {
    const std::vector<QString> paths = WritePictures(6);
    PictureReadAhead readAhead({.Workers = 4});
    BitmapPicture surface;
    // Gives the caller a 120 by 70 buffer of 25200 bytes, which passes to the reader in the swap
    // below.
    LoadPictureForSaving(paths[5], surface);
    readAhead.ExpectForSaving({paths[0]});
    readAhead.WaitUntilSettled();
    ASSERT_TRUE(readAhead.TakeForSaving(paths[0], surface));
    ASSERT_GT(readAhead.HeldBytes(), 0u) << "the caller's old pixels are kept as a spare";

    // The spare must go during the call itself, as the next check does not wait for any worker.
    readAhead.SetBudgetBytes(0);
    EXPECT_EQ(readAhead.HeldBytes(), 0u);

    const size_t onePicture = SavingBytes(136, 78); // the largest of them
    readAhead.SetBudgetBytes(onePicture);
    const std::vector<QString> rest(paths.begin() + 1, paths.end());
    readAhead.ExpectForSaving(rest);
    for (const QString& path : rest) {
        readAhead.WaitUntilSettled();
        // The bound covers spares as well as decoded pictures, since each swap in this loop can
        // leave the caller's previous buffer with the reader.
        EXPECT_LE(readAhead.HeldBytes(), onePicture);
        EXPECT_TRUE(readAhead.TakeForSaving(path, surface)) << "the next picture is never held back";
    }
}

TEST_F(PictureReadAheadTest, APictureLargerThanTheBudgetIsLeftToTheCaller) {
    WriteTestJpeg(Path("large.jpg"), 400, 300, 1);
    WriteTestJpeg(Path("small.jpg"), 40, 30, 2);
    // The budget is 30000 bytes. The large picture would need 360000 and the small one needs 3600,
    // so the first is passed by without blocking the second.
    PictureReadAhead readAhead({.BudgetBytes = SavingBytes(100, 100)});
    readAhead.ExpectForSaving({Path("large.jpg"), Path("small.jpg")});
    readAhead.WaitUntilSettled();
    EXPECT_FALSE(readAhead.TakeForSaving(Path("large.jpg")).has_value());
    EXPECT_TRUE(readAhead.TakeForSaving(Path("small.jpg")).has_value());
}

TEST_F(PictureReadAheadTest, APictureSwappedInLeavesTheCallersOldPixelsForTheNextDecode) {
    const std::vector<QString> paths = WritePictures(1);
    // The pictures of a movie are mostly of one size: the caller's buffer fits the next one.
    const std::vector<QString> same = {paths[0], Path("same.jpg")};
    // p0.jpg is also 80 by 50, so both pictures need 12000 bytes and a buffer that held one fits
    // the other.
    WriteTestJpeg(same[1], 80, 50, 9);
    PictureReadAhead readAhead({.Workers = 1});
    BitmapPicture surface;
    LoadPictureForSaving(same[1], surface);
    // Kept only to compare addresses later on. Once the buffer has been swapped away it belongs to
    // the reader and must not be read through this pointer.
    const uint8_t* callersPixels = surface.Bits.data();

    readAhead.ExpectForSaving({same[0]});
    readAhead.WaitUntilSettled();
    ASSERT_TRUE(readAhead.TakeForSaving(same[0], surface));
    BitmapPicture expected;
    LoadPictureForSaving(same[0], expected);
    EXPECT_TRUE(surface.Bits == expected.Bits);
    EXPECT_GT(readAhead.HeldBytes(), 0u) << "the old pixels are kept";

    // Announced only after the first swap, so that the spare is already there when the worker
    // looks for a buffer to decode into.
    readAhead.ExpectForSaving({same[1]});
    readAhead.WaitUntilSettled();
    ASSERT_TRUE(readAhead.TakeForSaving(same[1], surface));
    // The same address shows that the buffer made the full round: from the caller to the reader as
    // a spare, into the decode, and back with the picture.
    EXPECT_EQ(surface.Bits.data(), callersPixels);
    LoadPictureForSaving(same[1], expected);
    EXPECT_TRUE(surface.Bits == expected.Bits);

    // Nothing read ahead: the caller's picture stays as it was.
    EXPECT_FALSE(readAhead.TakeForSaving(same[0], surface));
    EXPECT_TRUE(surface.Bits == expected.Bits);
    // Lets go of spare buffers as well as pictures; the caller's last swap has left one behind.
    readAhead.Drop();
    EXPECT_EQ(readAhead.HeldBytes(), 0u);
}

TEST_F(PictureReadAheadTest, WorkersGiveWayAsMuchAsTheyAreTold) {
    const std::vector<QString> paths = WritePictures(4);
    const int callers = getpriority(PRIO_PROCESS, 0); // the calling thread's, on Linux
    for (const int niceness : {0, 4}) {
        PictureReadAhead readAhead({.Niceness = niceness});
        readAhead.ExpectForView(paths, View);
        readAhead.WaitUntilSettled();
        // The values are read while the reader still exists, because its threads end with it.
        // Workers stay alive after settling, which the check for an empty list relies on.
        const std::vector<int> workers = ThreadNiceValues(PictureReadAhead::ThreadName);
        ASSERT_FALSE(workers.empty());
        // Niceness is added to the caller's own value and stops at 19, the highest Linux allows: a
        // caller at 0 gives 0 and 4, while one at 17 gives 17 and 19.
        for (const int nice : workers)
            EXPECT_EQ(nice, std::min(callers + niceness, 19)) << "niceness " << niceness;
    }
}

TEST_F(PictureReadAheadTest, DroppingOrDestroyingDuringReadAheadLeavesNoThreadAndNoPicture) {
    // Larger pictures, so that the workers are in the middle of them.
    std::vector<QString> paths;
    for (int i = 0; i < 24; ++i) {
        paths.push_back(Path(QStringLiteral("big%1.jpg").arg(i)));
        WriteTestJpeg(paths.back(), 1200, 900, static_cast<uint32_t>(i));
    }
    for (const bool destroy : {false, true}) {
        // The settings type is spelled out because make_unique cannot deduce an argument from a
        // bare braced list.
        auto readAhead = std::make_unique<PictureReadAhead>(PictureReadAhead::Settings{.Workers = 4});
        // There is deliberately no wait after this call: the drop or destruction has to meet
        // workers that are still busy.
        readAhead->ExpectForSaving(paths);
        EXPECT_GT(ThreadCount(PictureReadAhead::ThreadName), 0);
        if (destroy) {
            readAhead.reset();
        } else {
            readAhead->Drop();
            EXPECT_EQ(readAhead->WorkerCount(), 0);
            EXPECT_EQ(readAhead->HeldBytes(), 0u);
            EXPECT_FALSE(readAhead->TakeForSaving(paths[0]).has_value()) << "dropped";
            // Still usable afterwards.
            readAhead->ExpectForSaving({paths[1]});
            readAhead->WaitUntilSettled();
            EXPECT_TRUE(readAhead->TakeForSaving(paths[1]).has_value());
            // The picture expected after the first drop started workers again, and this reader is
            // still alive when the threads are counted below.
            readAhead->Drop();
        }
        EXPECT_EQ(ThreadCountAfterJoins(PictureReadAhead::ThreadName), 0) << (destroy ? "destroyed" : "dropped");
    }
}

TEST_F(PictureReadAheadTest, UnderATaskLimitTheWorkersThatCouldStartDoTheWorkAndNoneIsFine) {
    const std::vector<QString> paths = WritePictures(6);
    std::vector<BitmapPicture> expected(paths.size());
    // Decoded before any limit applies, so the limited child has finished results to compare with.
    for (size_t i = 0; i < paths.size(); ++i)
        LoadPictureForSaving(paths[i], expected[i]);
    GiveToTaskLimitUser(tmp.path());
    // Both counts are below the four workers asked for: with 0 none can start, and with 2 only
    // some can.
    for (const int threads : {0, 2}) {
        if (!TaskLimitPossible(threads)) continue;
        // In the limited child: 0 when all is well, else the number of the check that failed.
        const int failed = RunUnderTaskLimit(threads, [&] {
            PictureReadAhead readAhead({.Workers = 4});
            // The second round gives a new order to a reader whose workers partly or wholly failed
            // to start, which must work just as the first did.
            for (int round = 0; round < 2; ++round) {
                readAhead.ExpectForSaving(paths);
                readAhead.WaitUntilSettled(); // hangs when a worker that never started is waited for
                // A sanitizer's own thread may take one of those allowed.
                const int workers = readAhead.WorkerCount();
                // With two threads allowed, one or two workers are accepted; with none allowed,
                // only zero is.
                if (workers > threads || (threads > 0 && workers == 0)) return 1;
                size_t takenAhead = 0;
                for (size_t i = 0; i < paths.size(); ++i) {
                    BitmapPicture picture;
                    // A refused take falls back to a direct decode into the same picture, as a
                    // real caller would do, so the pixels must be right whether or not any worker
                    // ran.
                    if (readAhead.TakeForSaving(paths[i], picture))
                        ++takenAhead;
                    else
                        LoadPictureForSaving(paths[i], picture);
                    if (picture.Bits != expected[i].Bits) return 2;
                }
                // It is all or nothing: even a single worker must deliver all six pictures, and
                // without workers none may be claimed.
                if (takenAhead != (workers > 0 ? paths.size() : 0)) return 3;
            }
            readAhead.Drop();
            return readAhead.HeldBytes() == 0 && readAhead.WorkerCount() == 0 ? 0 : 4;
        });
        EXPECT_EQ(failed, 0) << threads << " threads allowed";
    }
}

} // namespace

namespace {
// Times read ahead come back at the caller's turn without the caller reading the files, alongside
// the pictures expected, and a time asked for out of turn is read on the spot.
TEST_F(PictureReadAheadTest, CaptureTimesAreReadByTheWorkersAndTakenInTurn) {
    std::vector<QString> timed;
    for (int i = 0; i < 40; ++i) {
        timed.push_back(Path(QStringLiteral("t%1.jpg").arg(i)));
        // The minute runs backwards from 59 for t0 to 20 for t39, so each file has its own time
        // and a mix-up between files shows.
        const QByteArray clock =
            QStringLiteral("2023:11:15 17:%1:00").arg(59 - i, 2, 10, QChar('0')).toLatin1();
        WriteTestJpegWithExif(timed.back(), TakenAt(clock.constData()), static_cast<uint32_t>(i));
    }
    const std::vector<QString> pictures = WritePictures(3);
    PictureReadAhead readAhead({.Workers = 3});
    readAhead.ExpectForView(pictures, View);
    readAhead.ExpectTimes(timed);
    // The workers' own file reads must be over before the byte count is taken, or they would be
    // counted against the caller.
    readAhead.WaitUntilSettled();

    const int64_t before = BytesReadSoFar();
    // Each time is stored with its index because the loop jumps from 10 to 15, leaving 36 entries
    // whose positions no longer match the file numbers.
    std::vector<std::pair<size_t, std::optional<CaptureTime>>> taken;
    // Passing over a few (as a load does for candidates that fail their check) drops them.
    for (size_t i = 0; i < timed.size(); i += (i == 10 ? 5 : 1))
        taken.emplace_back(i, readAhead.TakeTime(timed[i]));
    // The allowance covers all 36 takes together, less than 29 bytes for each, which leaves no
    // room for reading the files again.
    EXPECT_LT(BytesReadSoFar() - before, 1024);
    for (const auto& [i, time] : taken) {
        ASSERT_TRUE(time) << i;
        // Reduces the clock to its minute: t0 must give 59 and t15 must give 44. The index is cast
        // so that the subtraction is signed.
        EXPECT_EQ(time->ClockSeconds / 60 % 60, 59 - static_cast<int64_t>(i)) << i;
    }
    // Pictures and times are separate orders: neither announcing the times nor taking and skipping
    // them may drop a picture.
    for (const QString& path : pictures)
        EXPECT_TRUE(readAhead.TakeForView(path, View).has_value());

    // Out of turn (nothing expected any more) and not a picture: read here, with the same answer.
    EXPECT_EQ(readAhead.TakeTime(timed[3]), ReadCaptureTime(timed[3]));
    // A file in which no capture time is found gives an empty result, not an error.
    EXPECT_EQ(readAhead.TakeTime(pictures[0]), std::nullopt);
    readAhead.ExpectTimes(timed);
    // Dropped straight after being announced, whether or not a worker has got to it; the time
    // asked for next must still be right.
    readAhead.Drop();
    EXPECT_EQ(readAhead.TakeTime(timed[0]), ReadCaptureTime(timed[0]));
}
} // namespace
