// SPDX-License-Identifier: GPL-3.0-or-later
// The movie's frame size for each choice: aspect ratio kept, never enlarged, even sides.
#include "video/FrameSizeFit.h"

#include <gtest/gtest.h>

namespace {

using vfw::FitFrameSize;
using vfw::FrameSize;

// One row of the table: a picture size, the choice applied to it and the movie size expected. The
// name appears only in failure messages.
struct FitCase {
    const char* name;
    FrameSize picture;
    FrameSizeFit fit;
    FrameSize movie;
};

// The smaller of the two side ratios decides. For 6000 x 4000 into 1920 x 1080 these are 0.32 and
// 0.27, so 0.27 gives 1620 x 1080.
TEST(FrameSizeFit, FitsWithinTheBoxKeepingTheAspectRatioWithEvenSides) {
    // Scaled sides come out even: 12000 x 2000 into 1280 x 720 gives a height of 213.3, expected
    // as 214. Pictures that already fit keep odd sides, and a side of 1 stays 1. The value 77
    // matches no named choice and must act like SameAsPictures.
    const FitCase cases[] = {
        {"landscape 3:2 into 1080p", {6000, 4000}, FrameSizeFit::Fit1920x1080, {1620, 1080}},
        {"landscape 3:2 into 4K", {6000, 4000}, FrameSizeFit::Fit3840x2160, {3240, 2160}},
        {"landscape 16:9 into 1440p", {7680, 4320}, FrameSizeFit::Fit2560x1440, {2560, 1440}},
        {"wide panorama into 720p", {12000, 2000}, FrameSizeFit::Fit1280x720, {1280, 214}},
        {"portrait into 1080p", {4000, 6000}, FrameSizeFit::Fit1920x1080, {720, 1080}},
        {"portrait into 4K", {3456, 5184}, FrameSizeFit::Fit3840x2160, {1440, 2160}},
        {"square into 720p", {5000, 5000}, FrameSizeFit::Fit1280x720, {720, 720}},
        {"already smaller", {1280, 720}, FrameSizeFit::Fit1920x1080, {1280, 720}},
        {"exactly the box", {1920, 1080}, FrameSizeFit::Fit1920x1080, {1920, 1080}},
        {"smaller and odd: left as it is", {17, 13}, FrameSizeFit::Fit1280x720, {17, 13}},
        {"odd, scaled: even sides", {4001, 3001}, FrameSizeFit::Fit1920x1080, {1440, 1080}},
        {"a pixel too wide", {3841, 2160}, FrameSizeFit::Fit3840x2160, {3840, 2160}},
        {"1 x 5000: the side of 1 stays", {1, 5000}, FrameSizeFit::Fit1920x1080, {1, 1080}},
        {"5000 x 1", {5000, 1}, FrameSizeFit::Fit1920x1080, {1920, 1}},
        {"3 x 5000: at least 2", {3, 5000}, FrameSizeFit::Fit1280x720, {2, 720}},
        {"same as the pictures", {6000, 4000}, FrameSizeFit::SameAsPictures, {6000, 4000}},
        {"same as the pictures, odd", {6001, 4001}, FrameSizeFit::SameAsPictures, {6001, 4001}},
        {"unknown choice", {6000, 4000}, static_cast<FrameSizeFit>(77), {6000, 4000}},
    };
    // Width and height are checked apart, so a failure shows which side is off.
    for (const FitCase& c : cases) {
        const FrameSize movie = FitFrameSize(c.picture, c.fit);
        EXPECT_EQ(movie.width, c.movie.width) << c.name;
        EXPECT_EQ(movie.height, c.movie.height) << c.name;
    }
}

// Turning a choice into its box and back must return the same choice, which holds only while no
// two choices share a box.
TEST(FrameSizeFit, BoxesAndTheirFitsCorrespond) {
    for (FrameSizeFit fit : {FrameSizeFit::Fit3840x2160, FrameSizeFit::Fit2560x1440,
                             FrameSizeFit::Fit1920x1080, FrameSizeFit::Fit1280x720})
        EXPECT_EQ(vfw::FitForBox(vfw::FitBox(fit)), fit);
    // SameAsPictures has no box and yields 0 x 0. The way back does not exist for it: FitForBox
    // gives no choice for 0 x 0, nor for a size such as 1000 x 1000 that is none of the boxes.
    EXPECT_EQ(vfw::FitBox(FrameSizeFit::SameAsPictures), (FrameSize{0, 0}));
    EXPECT_EQ(vfw::FitForBox({1000, 1000}), std::nullopt);
    EXPECT_EQ(vfw::FitForBox({0, 0}), std::nullopt);
}

} // namespace
