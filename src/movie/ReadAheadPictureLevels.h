// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "movie/PictureLevels.h"
#include "pictures/PictureReadAhead.h"

// Measures from small decodes made ahead on worker threads, so the frame loop's own thread only
// takes their figures; a picture the workers have not read (or whose file has changed since) is
// decoded on the caller's thread instead.
class ReadAheadPictureLevels : public PictureLevels {
public:
    ReadAheadPictureLevels();
    void Expect(const std::vector<QString>& paths) override;
    PictureLevel Measure(const QString& path) override;
    QSize MeasuredSize(QSize full) const override;

private:
    PictureReadAhead readAhead_;
    DecodedPictureLevels own_;
};
