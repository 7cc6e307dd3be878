// SPDX-License-Identifier: GPL-3.0-or-later
// The picture decoder on arbitrary bytes named .jpg: a picture or error 481 (or a file error),
// never a crash or a giant allocation.
#include "FuzzSupport.h"
#include "pictures/PictureCodec.h"
#include "platform/RuntimeError.h"

#include <QFile>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = WriteScratchFile(data, size, ".jpg");
    try {
        QImage view = LoadPictureForView(path, QSize(846, 634));
        (void)view;
    } catch (const RuntimeError&) {
    }
    static BitmapPicture surface;
    try {
        LoadPictureForSaving(path, surface);
    } catch (const RuntimeError&) {
    }
    // Whatever came before, a good picture still decodes (the decoder is shared by the whole run).
    static const QString good = [] {
        const QString p = WriteScratchFile(nullptr, 0, ".good.jpg");
        QFile::remove(p);
        QFile::copy(QStringLiteral(FLICKBROOK_SAMPLE_JPEG), p);
        return p;
    }();
    try {
        if (LoadPictureForView(good, QSize(64, 48)).isNull()) std::abort();
    } catch (const RuntimeError&) {
        std::abort();
    }
    return 0;
}
