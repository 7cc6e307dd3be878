// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/VideoErrorText.h"

#include "video/AviErrors.h"

// Maps the result codes it knows to short phrases that fit inside a longer message; two of the
// compressor codes share one text.
QString VideoErrorText(int32_t result) {
    using namespace vfw;
    switch (result) {
    case AVIERR_FILEWRITE:
        return QStringLiteral("writing the file failed");
    case AVIERR_FILEOPEN:
        return QStringLiteral("the file could not be created");
    case AVIERR_MEMORY:
        return QStringLiteral("out of memory");
    case AVIERR_BADFORMAT:
        return QStringLiteral("the compressor cannot take the pictures' format");
    case AVIERR_COMPRESSOR:
    case AVIERR_CANTCOMPRESS:
        return QStringLiteral("the compressor failed");
    case AVIERR_NOCOMPRESSOR:
        return QStringLiteral("this build has no such compressor");
    default:
        // Going through unsigned prints a negative result as its 32-bit pattern, padded to eight
        // digits: -1 reads 0xffffffff.
        return QStringLiteral("video library error 0x%1")
            .arg(static_cast<uint32_t>(result), 8, 16, QChar('0'));
    }
}
