// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/ReadAheadPictureLevels.h"

#include "movie/FrameBrightness.h"

namespace {

PictureReadAhead::Settings LevelReadAhead() {
    PictureReadAhead::Settings settings;
    // A small decode of a 50-megapixel picture is under 5 MB; the loop asks for eight at most.
    settings.BudgetBytes = size_t{64} << 20;
    // The frame loop and its own read-ahead keep the other cores busy.
    settings.Workers = 2;
    return settings;
}

} // namespace

ReadAheadPictureLevels::ReadAheadPictureLevels() : readAhead_(LevelReadAhead()) {}

void ReadAheadPictureLevels::Expect(const std::vector<QString>& paths) {
    readAhead_.ExpectForView(paths, LevelDecodeView);
}

PictureLevel ReadAheadPictureLevels::Measure(const QString& path) {
    if (const std::optional<QImage> image = readAhead_.TakeForView(path, LevelDecodeView))
        return {true, image->size(), PictureBrightness(*image)};
    return own_.Measure(path);
}

QSize ReadAheadPictureLevels::MeasuredSize(QSize full) const {
    return own_.MeasuredSize(full);
}
