// SPDX-License-Identifier: GPL-3.0-or-later
// Flicker smoothing as the frame loop drives it: one position at a time, the entries ahead
// measured before their turn.
#include "movie/FlickerSmoother.h"
#include "movie/BrightnessFixtures.h"
#include "movie/FlickerGain.h"
#include "movie/PictureLevels.h"
#include "pictures/PictureCodec.h"

#include <gtest/gtest.h>

#include <map>

namespace {

constexpr QSize MovieSize(400, 300);
// An eighth of the movie's size, with 37.5 rounded up to 38. A level carrying this size belongs to
// a picture that fits the movie.
constexpr QSize SmallSize(50, 38);

// Pictures by name: a level, another size, or none that decodes.
class FakeLevels : public PictureLevels {
public:
    std::map<QString, PictureLevel> pictures;
    std::map<QString, int> measured;
    std::vector<QString> expected;
    std::vector<QString> unexpected; // measured without being named first in the list expected

    void Expect(const std::vector<QString>& paths) override { expected = paths; }
    PictureLevel Measure(const QString& path) override {
        ++measured[path];
        // Only the front of the list counts as expected, so a picture measured out of turn is
        // noted too, even when it is named further back. A match is taken off so that the next
        // name comes to the front.
        if (expected.empty() || expected.front() != path)
            unexpected.push_back(path);
        else
            expected.erase(expected.begin());
        // A name without an entry gives a default level, which is how a picture that does not
        // decode is played.
        const auto found = pictures.find(path);
        return found == pictures.end() ? PictureLevel{} : found->second;
    }
    // Any other full size gives 1 by 1, which no picture here has, so asking with the wrong size
    // cannot pass for a match.
    QSize MeasuredSize(QSize full) const override { return full == MovieSize ? SmallSize : QSize(1, 1); }
};

QString Name(int position) {
    return QStringLiteral("p%1.jpg").arg(position);
}

struct Frame {
    std::optional<int> level; // nothing: the picture does not decode
    bool otherSize = false;
};

PictureLevel Level(std::optional<int> level, QSize size = SmallSize) {
    return {true, size, level ? std::optional(GreyProfile(*level)) : std::nullopt};
}

// What the frame loop does with the smoother over the given marked pictures, in order; the gain
// given to each frame written (a frame skipped for its size gets none).
struct LoopResult {
    std::vector<std::optional<double>> gains;
    std::map<QString, int> measured;
    std::vector<QString> unexpected;
    FlickerRecord record;
};

LoopResult RunLoop(const std::vector<Frame>& frames,
                   std::unique_ptr<FakeLevels> owned = std::make_unique<FakeLevels>()) {
    // The smoother takes ownership below, but the counts are needed after the loop. The plain
    // pointer stays good because the smoother lives until the function returns.
    FakeLevels* levels = owned.get();
    for (size_t i = 0; i < frames.size(); ++i) {
        if (!frames[i].level) continue;
        levels->pictures[Name(static_cast<int>(i))] =
            Level(frames[i].level, frames[i].otherSize ? QSize(9, 9) : SmallSize);
    }
    FlickerSmoother smoother(std::move(owned), MovieSize);
    BitmapPicture picture; // the full decode, used only when the small one failed
    std::vector<std::optional<double>> gains;
    for (size_t i = 0; i < frames.size(); ++i) {
        std::vector<FlickerEntry> ahead;
        // The list holds at most AheadWanted() entries and shrinks towards the end: the last
        // position is reached with nothing ahead.
        for (size_t j = i + 1; j < frames.size() && ahead.size() < size_t(FlickerSmoother::AheadWanted());
             ++j)
            ahead.push_back({static_cast<int>(j), Name(static_cast<int>(j))});
        smoother.Reach({static_cast<int>(i), Name(static_cast<int>(i))}, ahead);
        // A frame of another size is left without asking for its gain, and Leave(false) says that
        // nothing was written. Every Reach is thus paired with one Leave, on either path.
        if (frames[i].otherSize) {
            gains.push_back(std::nullopt);
            smoother.Leave(false);
            continue;
        }
        // A null picture says that the full decode failed as well, so the frame written repeats
        // the one before.
        gains.push_back(smoother.Gain(frames[i].level ? &picture : nullptr));
        smoother.Leave(true);
    }
    // The results are copied out before the smoother, and the levels it owns, are destroyed.
    return {gains, levels->measured, levels->unexpected, smoother.Record()};
}

TEST(FlickerSmoother, GivesEachFrameTheGainOfItsWholeWindow) {
    std::vector<Frame> frames;
    std::vector<std::optional<double>> levels;
    for (int i = 0; i < 20; ++i) {
        // A flicker of 30 between neighbours on a slow rise of 2 a frame, with one flash: frame 9
        // is at 85 + 18 + 100 = 203 between 131 and 135.
        const int level = (i % 2 == 0 ? 115 : 85) + 2 * i + (i == 9 ? 100 : 0);
        frames.push_back({level});
        levels.push_back(level);
    }
    // The reference sees all twenty levels at once, while the smoother sees only the entries
    // handed to it. Equal gains show that its window reaches far enough both ways.
    const std::vector<double> expected = FlickerGains(levels);
    const LoopResult result = RunLoop(frames);
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_NEAR(*result.gains[i], expected[i], 1e-12) << "frame " << i;
}

TEST(FlickerSmoother, RecordsWhatItDidWithEachFrame) {
    std::vector<Frame> frames(12, Frame{100});
    frames[2] = Frame{std::nullopt}; // repeats picture 1
    frames[5] = Frame{40, true};     // left empty
    frames[8] = Frame{240};          // a flash
    const LoopResult result = RunLoop(frames);
    ASSERT_EQ(result.record.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        const FlickerFrame& f = result.record[i];
        // Positions count from 0 in the loop, but frames in the record count from 1.
        EXPECT_EQ(f.Frame, static_cast<int>(i) + 1);
        EXPECT_EQ(f.Picture, Name(static_cast<int>(i)));
        EXPECT_EQ(f.Outlier, i == 8) << "frame " << i;
        const bool gap = i == 2 || i == 5;
        EXPECT_EQ(f.Measured.has_value(), !gap) << "frame " << i;
        EXPECT_EQ(f.Target.has_value(), !gap) << "frame " << i;
        if (!gap) {
            EXPECT_NEAR(*f.Target, *f.Measured * f.Gain, 1e-9);
        }
    }
    // The flash is brought down to its neighbours, a gain of about 100 / 240 = 0.417, instead of
    // pulling them up.
    EXPECT_NEAR(*result.record[8].Target, 100, 0.5);
    EXPECT_EQ(result.record[2].Gain, result.record[1].Gain) << "the repeat is the same frame again";
    // The skipped position still has its line in the record, with a gain that changes nothing.
    EXPECT_EQ(result.record[5].Gain, 1.0);
}

TEST(FlickerSmoother, SkippedAndUndecodablePicturesAreGapsAndARepeatKeepsItsPicturesGain) {
    std::vector<Frame> frames(14, Frame{120});
    frames[3] = Frame{std::nullopt}; // does not decode: the frame repeats picture 2
    frames[6] = Frame{60, true};     // skipped for its size, however dark
    // A level unlike the others right beside the skipped picture.
    frames[7] = Frame{150};
    // The reference gets the same gaps: position 6 is passed as no level, not as 60, so a smoother
    // that let the dark picture count would give its neighbours other gains.
    std::vector<std::optional<double>> levels;
    for (const Frame& f : frames)
        levels.push_back(f.otherSize || !f.level ? std::nullopt : std::optional<double>(*f.level));
    const std::vector<double> expected = FlickerGains(levels);

    const LoopResult result = RunLoop(frames);

    EXPECT_EQ(result.gains[3], result.gains[2]) << "the repeat is the same frame again";
    EXPECT_FALSE(result.gains[6]);
    // Positions 3 and 6 are left out, being checked above by rules of their own.
    for (const size_t i : {0u, 1u, 2u, 4u, 5u, 7u, 8u, 13u})
        EXPECT_NEAR(*result.gains[i], expected[i], 1e-12) << "frame " << i;
}

TEST(FlickerSmoother, MeasuresEachPictureOnceAndNamesItBeforehand) {
    // Each picture is offered as an entry ahead at several positions before its own turn, so a
    // count of 1 shows that its level is kept and not measured again.
    LoopResult result = RunLoop(std::vector<Frame>(12, Frame{90}));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(result.measured[Name(i)], 1) << Name(i).toStdString();
    EXPECT_TRUE(result.unexpected.empty())
        << "a source working ahead has each picture in hand: " << result.unexpected.front().toStdString();
}

TEST(FlickerSmoother, AnEntryNoLongerAheadIsNoNeighbour) {
    auto owned = std::make_unique<FakeLevels>();
    const int level[] = {100, 80, 140, 100, 100, 100};
    for (int i = 0; i < 6; ++i)
        owned->pictures[Name(i)] = Level(level[i]);
    FlickerSmoother smoother(std::move(owned), MovieSize);
    BitmapPicture picture;
    auto entries = [](std::initializer_list<int> positions) {
        std::vector<FlickerEntry> list;
        for (int p : positions)
            list.push_back({p, Name(p)});
        return list;
    };
    // Entry 2, at 140, is offered here, so its level may already be held when the next call no
    // longer names it.
    smoother.Reach({0, Name(0)}, entries({1, 2, 3, 4, 5}));
    smoother.Gain(&picture);
    smoother.Leave(true);
    // Entry 2 is unmarked in a yield.
    smoother.Reach({1, Name(1)}, entries({3, 4, 5}));

    // The levels the window should hold at position 1, without and with entry 2. The index 1 used
    // below is picture 1 in both lists.
    const std::vector<std::optional<double>> without = {100.0, 80.0, 100.0, 100.0, 100.0};
    const std::vector<std::optional<double>> with = {100.0, 80.0, 140.0, 100.0, 100.0};
    // The test proves something only if entry 2 would change the gain, so it stops here when the
    // two answers are too close to tell apart.
    ASSERT_GT(std::abs(FlickerGain(with, 1) - FlickerGain(without, 1)), 0.01);
    EXPECT_NEAR(smoother.Gain(&picture), FlickerGain(without, 1), 1e-12);
}

} // namespace
