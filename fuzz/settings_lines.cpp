// SPDX-License-Identifier: GPL-3.0-or-later
// The settings reader on arbitrary file contents.
#include "FuzzSupport.h"
#include "window/ListSettingsLines.h"
#include "window/SettingsLines.h"
#include "window/VideoSettingsLines.h"
#include "window/WindowPlace.h"

#include <cstdlib>

// Feeds arbitrary bytes, split into lines, to the settings readers, and gathers the video choice
// and the list order over all the lines. Both are then written out, read into fresh defaults and
// compared, so a value that does not survive the round trip aborts the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CompressionChoice video = DefaultVideoChoice();
    bool byTime = false;
    for (const QString& raw : SplitSettingsLines(Bytes(data, size))) {
        const QString line = WithoutDoubledSeparator(raw);
        (void)FolderOfLine(line);
        (void)TurnsErrorCheckingOff(line);
        (void)FrameRateOfLine(line);
        ReadVideoSettingsLine(line, video);
        if (const std::optional<WindowPlace> place = WindowPlaceOfLine(line)) {
            const QString again = WindowPlaceLineOf(*place);
            // The last two characters of the written line are cut off before it is read again.
            // Comparing with the optional also aborts when the second reading finds no place.
            if (WindowPlaceOfLine(again.chopped(2)) != place) std::abort();
        }
        ReadListSettingsLine(line, byTime);
    }
    // Whatever was read is written so that it reads back the same.
    CompressionChoice again = DefaultVideoChoice();
    for (const QString& line : SplitSettingsLines(VideoSettingsLinesOf(video).toUtf8()))
        ReadVideoSettingsLine(line, again);
    if (!(again == video)) std::abort();
    bool byTimeAgain = false;
    for (const QString& line : SplitSettingsLines(ListSettingsLinesOf(byTime).toUtf8()))
        ReadListSettingsLine(line, byTimeAgain);
    if (byTimeAgain != byTime) std::abort();
    return 0;
}
