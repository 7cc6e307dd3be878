// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/EvenSizeNote.h"

#include "batch/CompressorNames.h"
#include "pictures/JpegDecoding.h"
#include "video/Compressors.h"
#include "video/FrameSizeFit.h"

#include <QStringList>

// Tells the user when a compressor enlarges odd frame sizes, once in general for the help and once
// for a particular movie. Both texts depend on the EvenSize flag of the video library's
// compressors, and use the command line's names for them.
QString EvenSizeHelp() {
    QStringList names;
    for (const vfw::Compressor& c : vfw::AvailableCompressors())
        if (c.EvenSize && !CompressorName(c.Handler).isEmpty()) names << CompressorName(c.Handler);
    if (names.isEmpty()) return {};
    // The verb follows the count: one name gives "a rounds", two give "a and b round".
    return QStringLiteral("%1 %2 an odd frame width or height up to even, repeating the last column or row of "
                          "the pictures.")
        .arg(names.join(QStringLiteral(" and ")), names.size() == 1 ? QStringLiteral("rounds")
                                                                     : QStringLiteral("round"));
}

QString EvenSizeNote(const CompressionChoice& compression, const QString& firstPicture) {
    const vfw::Compressor* compressor = vfw::FindCompressor(compression.fccHandler);
    if (compressor == nullptr || !compressor->EvenSize) return {};
    JpegHeader header;
    try {
        JpegDecoder decoder;
        header = decoder.Open(firstPicture);
    } catch (...) {
        return {};
    }
    // The fitted size is what counts, not the picture's own: an odd picture may end up even, and
    // the reverse.
    const vfw::FrameSize frame = vfw::FitFrameSize({header.Width, header.Height}, compression.frameSize);
    if (frame.width % 2 == 0 && frame.height % 2 == 0) return {};
    // Adding the remainder changes only odd sides: 641 x 480 becomes 642 x 480.
    return QStringLiteral("%1 rounds the frame size %2 x %3 up to %4 x %5, repeating the last column or row of "
                          "the pictures")
        .arg(CompressorName(compression.fccHandler))
        .arg(frame.width)
        .arg(frame.height)
        .arg(frame.width + frame.width % 2)
        .arg(frame.height + frame.height % 2);
}
