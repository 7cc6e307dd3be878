// SPDX-License-Identifier: GPL-3.0-or-later
// The bitmap class reading arbitrary files: it must refuse what it cannot honour, never crash.
#include "FuzzSupport.h"
#include "bitmap/cDIB.h"
#include "platform/DesktopServices.h"
#include "platform/RuntimeError.h"

#include <QLabel>

namespace {
class SilentMessageBox : public IMessageBox {
public:
    MsgAnswer Show(const QString&, MsgButtons, MsgIcon, const QString&) override { return MsgAnswer::Ok; }
};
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
            dib.CreateFromFile(path); // a second read replaces the blocks
        }
    } catch (const RuntimeError&) {
    }
    return 0;
}
