// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Volumes.h"

#include <gtest/gtest.h>

namespace {

// Checks how the volumes worth offering are picked from the text of a mount table, and which
// volume a given path belongs to. The sample table mixes system mounts, disks, removable media, a
// network share, a repeated line and a malformed one. Every volume path ends in a slash, which
// VolumeOf relies on to match whole folder names. The tests use fixed tables except for one, which
// asks the running system.
const QByteArray DesktopTable = "proc /proc proc rw,relatime 0 0\n"
                                "sysfs /sys sysfs rw 0 0\n"
                                "/dev/nvme0n1p2 / ext4 rw,relatime 0 0\n"
                                "tmpfs /run tmpfs rw 0 0\n"
                                "/dev/nvme0n1p3 /home ext4 rw 0 0\n"
                                "/dev/sdb1 /media/anna/CARD\\040NIKON vfat rw 0 0\n"
                                "/dev/sdc1 /media/anna/usb10 exfat rw 0 0\n"
                                "/dev/sdd1 /media/anna/usb2 exfat rw 0 0\n"
                                "/dev/sde1 /run/media/anna/Back\\134up ntfs3 rw 0 0\n"
                                "server:/photos /mnt/photos nfs4 rw 0 0\n"
                                "tmpfs /mnt/scratch tmpfs rw 0 0\n"
                                "/dev/sdf1 /srv/data ext4 rw 0 0\n"
                                "/dev/sdb1 /media/anna/CARD\\040NIKON vfat rw 0 0\n"
                                "garbage\n";

TEST(MountPathsFromTable, RootThenHomeThenRemovableMedia) {
    // The table's octal escapes are undone: \040 is a space and \134 a backslash. The repeated
    // card appears once, usb2 comes before usb10 by number, and the malformed line is skipped.
    // Under /mnt the network share is kept but the tmpfs is not, and /srv/data is left out
    // although it is a real disk.
    EXPECT_EQ(MountPathsFromTable(DesktopTable, "/home/anna"),
              QStringList({"/", "/home/", "/media/anna/CARD NIKON/", "/media/anna/usb2/",
                           "/media/anna/usb10/", "/mnt/photos/", "/run/media/anna/Back\\up/"}));
}

TEST(MountPathsFromTable, HomeOnTheRootVolumeAddsNothing) {
    const QByteArray table = "/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 /media/usb vfat rw 0 0\n";
    EXPECT_EQ(MountPathsFromTable(table, "/home/anna"), QStringList({"/", "/media/usb/"}));
    // The root is listed even when the table is empty.
    EXPECT_EQ(MountPathsFromTable("", "/home/anna"), QStringList({"/"}));
}

TEST(MountPathsFromTable, HomeMountedUnderMediaIsListedOnce) {
    const QByteArray table = "/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 /mnt/data ext4 rw 0 0\n";
    // This volume qualifies twice, as the one holding the home folder and as a mount under /mnt.
    EXPECT_EQ(MountPathsFromTable(table, "/mnt/data/home/anna"), QStringList({"/", "/mnt/data/"}));
}

TEST(SystemVolumes, StartsWithTheRoot) {
    SystemVolumes volumes;
    const QStringList paths = volumes.MountPaths();
    ASSERT_FALSE(paths.isEmpty());
    EXPECT_EQ(paths.front(), "/");
    // The mounts differ between machines, so only what holds on each of them is checked.
    for (const QString& path : paths)
        EXPECT_TRUE(path.endsWith('/')) << path.toStdString();
}

TEST(VolumeOf, LongestWholeComponentMatch) {
    // The longest matching volume wins, so a path under inner/ does not go to /media/usb/. Only
    // whole names match: usb2 is not usb, and /homework is not /home. Doubled slashes and "."
    // parts are ignored, and a volume's own path matches without its closing slash.
    const QStringList volumes = {"/", "/home/", "/media/usb/", "/media/usb/inner/", "/media/card x/"};
    const std::pair<const char*, const char*> cases[] = {
        {"/media/usb/DCIM/100", "/media/usb/"},
        {"/media/usb", "/media/usb/"},
        {"/media/usb/", "/media/usb/"},
        {"/media/usb2/DCIM", "/"},
        {"/media/usb/inner/x", "/media/usb/inner/"},
        {"/media/card x/a", "/media/card x/"},
        {"/home/anna/Pictures", "/home/"},
        {"/homework", "/"},
        {"/etc", "/"},
        {"/media//usb/./DCIM", "/media/usb/"},
    };
    for (const auto& [path, volume] : cases)
        EXPECT_EQ(VolumeOf(volumes, path), volume) << path;
    EXPECT_EQ(VolumeOf({}, "/media/usb/x"), "/");
}

} // namespace
