// The picture decoder on arbitrary bytes named .jpg: a picture or error 481 (or a file error),
// never a crash or a giant allocation.
#include "FuzzSupport.h"
#include "platform/PictureCodec.h"
#include "platform/RuntimeError.h"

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
    return 0;
}
