// SPDX-License-Identifier: GPL-3.0-or-later
// The bitmap class reading arbitrary files, and what a movie then does with a bitmap it read: the
// video library reads its format and converts its rows. Each must refuse what it cannot honour,
// never crash or read past what it holds.
#include "FuzzSupport.h"
#include "bitmap/cDIB.h"
#include "platform/DesktopServices.h"
#include "platform/RuntimeError.h"
#include "video/AviErrors.h"
#include "video/BandedConverter.h"
#include "video/BitmapFormat.h"
#include "video/ScalerSource.h"

#include <QLabel>

namespace {
class SilentMessageBox : public IMessageBox {
public:
    MsgAnswer Show(const QString&, MsgButtons, MsgIcon, const QString&) override { return MsgAnswer::Ok; }
};

// Larger frames only cost time here: the rows are read the same way.
constexpr int64_t MaxConvertedPixels = 1 << 16;

// As the movie writer hands a bitmap over: its info as the stream format, its bits as a frame.
void ConvertLikeAMovie(const cDIB& dib) {
    vfw::BitmapFormat format;
    if (vfw::ReadBitmapFormat(dib.PointerToBitmapInfo(), dib.SizeBitmapInfo(), format) != vfw::AVIERR_OK) return;
    if (format.ImageSize > dib.SizeImage() || int64_t{format.Width} * format.Height > MaxConvertedPixels) return;
    // One band: helper threads would only slow every run down.
    const auto converter = vfw::BandedConverter::Create(format, AV_PIX_FMT_YUV420P, AVCHROMA_LOC_CENTER, 1);
    if (!converter) return;
    vfw::AVFrameUPtr frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = format.Width + format.Width % 2;
    frame->height = format.Height + format.Height % 2;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return;
    vfw::ScalerSource source;
    converter->Convert(source.Rows(dib.PointerToBits(), static_cast<size_t>(format.ImageSize)), *frame);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnsureApplication();
    static SilentMessageBox messages;
    static QLabel marker;
    const QString path = WriteScratchFile(data, size, ".bmp");
    cDIB dib(messages, marker);
    try {
        if (dib.CreateFromFile(path)) {
            // Everything the class says it holds must be there to read.
            volatile uint8_t sink = 0;
            const uint8_t* bits = dib.PointerToBits();
            for (int32_t i = 0; i < dib.SizeImage(); i += 4096) sink = sink + bits[i];
            const uint8_t* info = dib.PointerToBitmapInfo();
            for (int32_t i = 0; i < dib.SizeBitmapInfo(); ++i) sink = sink + info[i];
            ConvertLikeAMovie(dib);
            dib.CreateFromFile(path); // a second read replaces the blocks
        }
    } catch (const RuntimeError&) {
    }
    return 0;
}
