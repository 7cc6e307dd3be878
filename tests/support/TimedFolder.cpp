// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TimedFolder.h"

#include "support/TestJpeg.h"

#include <gtest/gtest.h>

// Writes ten small JPEGs and returns their paths in two orders, by time taken and by name. The
// table of dated pictures is already in the order of the moments they show, and the loop records
// each path as it writes the file, so the table itself is the expected result. The pictures
// without a usable time are appended after it, and each file takes the next seed.
TimedFolder WriteTimedFolder(const QString& folder, int width, int height) {
    struct Picture {
        const char* name;
        ExifTimes times;
    };
    // If this time were read despite the damage, the picture would sort second instead of last, so
    // the mistake would show.
    ExifTimes damaged = TakenAt("2023:11:15 11:00:01", "", "+01:00");
    // Rows must stay in UTC order: 05:00:05 at -05:00 is 10:00:05, between 11:00:00 and 11:00:10
    // at +01:00. Sub-seconds 20 and 70 separate the two shots of one second.
    const Picture taken[] = {
        {"IMG_9998.jpg", TakenAt("2023:11:15 11:00:00", "", "+01:00")},
        {"DSC_0001.jpg", TakenAt("2023:11:15 05:00:05", "", "-05:00")},
        {"IMG_9999.jpg", TakenAt("2023:11:15 11:00:10", "", "+01:00")},
        {"IMG_20231115_110015.jpg", TakenAt("2023:11:15 11:00:15", "20", "+01:00")},
        {"IMG_20231115_110015 (1).jpg", TakenAt("2023:11:15 11:00:15", "70", "+01:00")},
        {"IMG_0001.jpg", TakenAt("2023:11:15 11:00:20", "", "+01:00")},
        {"DSC_0002.jpg", TakenAt("2023:11:15 05:00:25", "", "-05:00")},
        {"IMG_0002.jpg", TakenAt("2023:11:15 11:00:30", "", "+01:00")},
    };
    TimedFolder made;
    uint32_t seed = 1;
    for (const Picture& p : taken) {
        made.takenOrder << folder + '/' + p.name;
        WriteTestJpegWithExif(made.takenOrder.back(), p.times, seed++, width, height);
    }
    made.takenOrder << folder + "/a_no_exif.jpg";
    WriteTestJpeg(made.takenOrder.back(), width, height, seed++);
    // The first directory said to lie far beyond the block.
    QByteArray segment = ExifSegment(damaged);
    // Four bytes after "II*" begins stands the first directory's offset; the little-endian bytes
    // turn it from 8 into 0x7F000000. The segment's length does not change, so the JPEG around it
    // stays readable.
    segment.replace(segment.indexOf("II*") + 4, 4, QByteArray("\x00\x00\x00\x7F", 4));
    made.takenOrder << folder + "/z_damaged_exif.jpg";
    WriteBytes(made.takenOrder.back(), WithSegment(MakeTestJpeg(width, height, seed++), segment));

    // Digits count as whole numbers here, so 20231115 follows 9999, and the space before "(1)"
    // sorts ahead of the dot.
    made.nameOrder = QStringList{"a_no_exif.jpg",
                                 "DSC_0001.jpg",
                                 "DSC_0002.jpg",
                                 "IMG_0001.jpg",
                                 "IMG_0002.jpg",
                                 "IMG_9998.jpg",
                                 "IMG_9999.jpg",
                                 "IMG_20231115_110015 (1).jpg",
                                 "IMG_20231115_110015.jpg",
                                 "z_damaged_exif.jpg"};
    for (QString& name : made.nameOrder)
        name = folder + '/' + name;
    return made;
}
