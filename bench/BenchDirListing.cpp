// SPDX-License-Identifier: GPL-3.0-or-later
#include "Bench.h"

#include "platform/DirListing.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// Creates 30,000 empty files in a temporary folder, then times three full listings of it, leaving
// the creation out. Dir with a folder starts a listing, Dir without arguments continues it, and an
// empty name ends the loop, so nothing else may start a listing in between.
FB_BENCH("dirlisting/30000", "listing a folder of 30,000 camera-numbered files") {
    QTemporaryDir tmp;
    for (int i = 1; i <= 30000; ++i) {
        const QByteArray name = QFile::encodeName(tmp.path() + QString("/IMG_%1.jpg").arg(i));
        const int fd = open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            std::printf("cannot create %s\n", name.constData());
            return;
        }
        close(fd);
    }
    const QString folder = tmp.path() + "/";
    for (int round = 0; round < 3; ++round) {
        const double start = BenchNow();
        int count = 0;
        for (QString name = Dir(folder, DirAttr::Normal); !name.isEmpty(); name = Dir())
            ++count;
        std::printf("  %d names listed in %.1f ms\n", count, (BenchNow() - start) * 1000.0);
    }
}
