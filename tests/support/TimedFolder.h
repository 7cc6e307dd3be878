// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// A folder whose pictures' names disagree with the times they were taken: a camera counter that
// rolled over from 9999 to 0001, a phone's two shots of one second ("... (1).jpg" names before the
// first), a second camera set to another time zone, one picture without EXIF and one whose EXIF is
// damaged. Every time says its offset, so the order does not depend on the computer's zone. All
// pictures are `width` x `height` and differ from each other.
struct TimedFolder {
    QStringList takenOrder; // full paths as the pictures were taken, then the two without a time
    QStringList nameOrder;  // full paths in the folder's name order
    int withoutTime = 2;
};
TimedFolder WriteTimedFolder(const QString& folder, int width = 32, int height = 24);
