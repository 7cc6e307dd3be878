// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/BitmapFormat.h"
#include "video/FFmpegHandles.h"
#include "video/ParallelJobs.h"

#include <memory>
#include <vector>

namespace vfw {

// Converts bitmap rows into an encoder's pixel format on several threads, with a frame byte for
// byte what one converter makes of the whole picture (libswscale's own threads give other 4:2:0
// rows). The picture is cut into bands of rows, each converted by a converter of its own. A
// packed RGB target is made pixel by pixel, so bands join as they are. 4:2:0 rows near a band's
// edge come out as at a picture's edge: a small converter over the rows around each seam makes
// them again and they are put in place afterwards. A picture of odd height converts as one band:
// its chroma rows are placed by the whole picture's height.
class BandedConverter {
public:
    // chroma: where the target's 4:2:0 chroma samples sit, as its decoders place them (ignored for
    // other targets). bands: 0 for as many as the cores and the picture's height make worthwhile.
    // Null when libswscale cannot convert between the two.
    static std::unique_ptr<BandedConverter> Create(const BitmapFormat& source, AVPixelFormat target,
                                                   AVChromaLocation chroma, int bands = 0);
    // One converter for `rows` rows of the source, as each band has (and as a whole picture
    // would have with rows = its height). Null when libswscale cannot convert between the two.
    static SwsContextUPtr MakeConverter(const BitmapFormat& source, int rows, AVPixelFormat target,
                                        AVChromaLocation chroma);

    // Converts the format's Width x Height from `data` into the frame's planes (a frame larger than
    // the picture keeps the rest as it was). `data` must be readable a little past its end, as
    // ScalerSource gives it. False when libswscale fails.
    bool Convert(const uint8_t* data, const AVFrame& frame);
    size_t BandCount() const { return bands_.size(); }

private:
    // Rows [firstRow, firstRow + rows) of the picture (top row 0) through a converter of their own.
    struct Part {
        SwsContextUPtr converter;
        int firstRow = 0;
        int rows = 0;
        AVFrameUPtr scratch; // a seam's rows, converted before they are put in place
        bool ok = false;
    };

    explicit BandedConverter(const BitmapFormat& source) : source_(source) {}
    bool AddPart(std::vector<Part>& parts, int firstRow, int rows, AVPixelFormat target,
                 AVChromaLocation chroma, bool scratch);
    void ConvertPart(Part& part, const uint8_t* data, const AVFrame& frame) const;
    void PlaceSeam(const Part& seam, const AVFrame& frame) const;

    BitmapFormat source_;
    int chromaShift_ = 0; // picture rows per chroma row, as a shift
    std::vector<Part> bands_;
    std::vector<Part> seams_;
    std::unique_ptr<ParallelJobs> helpers_;
};

} // namespace vfw
