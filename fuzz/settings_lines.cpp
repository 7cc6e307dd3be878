// The settings reader on arbitrary file contents.
#include "FuzzSupport.h"
#include "window/SettingsLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const QString& raw : SplitSettingsLines(Bytes(data, size))) {
        const QString line = WithoutDoubledSeparator(raw);
        (void)FolderOfLine(line);
        (void)TurnsErrorCheckingOff(line);
        (void)FrameRateOfLine(line);
    }
    return 0;
}
