// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pictures/FileIdentity.h"
#include "pictures/PictureReadAhead.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <list>
#include <optional>
#include <vector>

// The preview's pictures: the ones shown lately and the ones read ahead for it, so that moving
// through the pictures shows each without decoding it on the caller's thread. A picture comes from
// here only while its file is still the one it was decoded from; anything else is decoded afresh,
// with the errors that decode raises.
class PreviewPictures {
public:
    struct Settings {
        size_t CacheBytes = size_t{64} << 20;
        // The window's thread comes first: it shows pictures, the workers only guess at the next ones.
        PictureReadAhead::Settings ReadAhead{.BudgetBytes = size_t{64} << 20, .Niceness = 5};
        // Neighbours read ahead in the direction of travel, and behind.
        int Ahead = 3;
        int Behind = 2;
    };

    PreviewPictures();
    explicit PreviewPictures(Settings settings);

    // What LoadPictureForView(path, view) gives, a null image for an empty path.
    QImage Load(const QString& path, QSize view);

    // The pictures to be loaded next, in this order.
    void Expect(const std::vector<QString>& paths, QSize view);
    // After picture `index` of the first `count` of `paths` was shown: its neighbours are read
    // ahead, more of them in the direction `index` last moved, and kept when they are done.
    void ExpectAround(const std::vector<QString>& paths, int count, int index, QSize view);

    // The pictures wanted soon, in this order, for a caller that shows each only once it is ready
    // (Ready) and never waits for one: those not kept yet are read ahead, and kept when done.
    void ExpectAhead(const std::vector<QString>& paths, QSize view);
    // The picture when it is decoded and its file unchanged; nothing otherwise. Never decodes, never
    // waits.
    std::optional<QImage> Ready(const QString& path, QSize view);

    // Drops what is read ahead and not loaded yet; what was loaded stays.
    void StopExpecting();
    // Forgets every picture.
    void Drop();

    size_t CachedBytes() const { return cachedBytes_; }
    PictureReadAhead& ReadAhead() { return readAhead_; }

private:
    // A picture with the identity of the file it was decoded from, as the read-ahead finishes it.
    using Entry = PictureReadAhead::FinishedView;
    using EntryIt = std::list<Entry>::iterator;

    EntryIt Find(const QString& path, QSize view);
    void Forget(EntryIt entry);
    // The cached picture when its file is unchanged; a stale one is forgotten.
    const QImage* Fresh(const QString& path, QSize view);
    void Keep(Entry entry);
    void KeepFinished();

    Settings settings_;
    PictureReadAhead readAhead_;
    std::list<Entry> cache_; // the most recently used first
    size_t cachedBytes_ = 0;
    int lastIndex_ = -1;
    // What is read ahead are neighbours, kept when done (not the pictures of a list, which are
    // taken one by one in their order).
    bool aroundIndex_ = false;
};
