// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/PreviewPictures.h"

#include "pictures/JpegDecoding.h"
#include "pictures/PictureCodec.h"

#include <algorithm>
#include <iterator>

// Keeps decoded pictures in a list bounded by bytes, the most recently used first, in front of a
// read-ahead that decodes on worker threads. Loading tries the list, then the read-ahead, then
// decodes on the calling thread, and a picture from either of the last two joins the list. When
// neighbours are expected, finished ones move into the list before a new order is set, because the
// read-ahead drops what the new order leaves out. Each lookup compares the file's present identity
// with the stored one and forgets an entry that no longer matches.
PreviewPictures::PreviewPictures() : PreviewPictures(Settings{}) {}

PreviewPictures::PreviewPictures(Settings settings) : settings_(settings), readAhead_(settings.ReadAhead) {}

QImage PreviewPictures::Load(const QString& path, QSize view) {
    if (path.isEmpty()) return {};
    // Neighbours finished so far are kept, also those that a step in another direction passes over.
    if (aroundIndex_) KeepFinished();
    if (const QImage* cached = Fresh(path, view)) return *cached;
    FileIdentity identity;
    std::optional<QImage> image = readAhead_.TakeForView(path, view, &identity);
    if (!image) {
        JpegDecoder& decoder = JpegDecoder::ForThisThread();
        image = DecodeOpenedForView(decoder, decoder.Open(path), view);
        identity = decoder.Identity();
    }
    Keep({path, view, *image, identity});
    return *image;
}

void PreviewPictures::Expect(const std::vector<QString>& paths, QSize view) {
    // With this off, Load leaves finished pictures in the read-ahead until their own turn, so a
    // long list does not push shown pictures out of the cache.
    aroundIndex_ = false;
    readAhead_.ExpectForView(paths, view);
}

void PreviewPictures::ExpectAround(const std::vector<QString>& paths, int count, int index, QSize view) {
    // An equal or larger index counts as forwards, as does the first call, with lastIndex_ at -1.
    // With Ahead 3 and Behind 2, going from 11 to 10 asks for 9, 8, 7, then 11, 12.
    const int step = index < lastIndex_ ? -1 : 1;
    lastIndex_ = index;
    aroundIndex_ = true;
    KeepFinished();
    count = std::min(count, static_cast<int>(paths.size()));
    std::vector<QString> wanted;
    auto want = [&](int i) {
        if (i < 0 || i >= count || paths[static_cast<size_t>(i)].isEmpty()) return;
        const QString& path = paths[static_cast<size_t>(i)];
        // The check also moves a cached neighbour to the front, away from the end where eviction
        // starts.
        if (!Fresh(path, view)) wanted.push_back(path);
    };
    for (int k = 1; k <= settings_.Ahead; ++k)
        want(index + k * step);
    for (int k = 1; k <= settings_.Behind; ++k)
        want(index - k * step);
    readAhead_.ExpectForView(wanted, view);
}

void PreviewPictures::ExpectAhead(const std::vector<QString>& paths, QSize view) {
    aroundIndex_ = true;
    KeepFinished();
    std::vector<QString> wanted;
    for (const QString& path : paths)
        if (!path.isEmpty() && !Fresh(path, view)) wanted.push_back(path);
    readAhead_.ExpectForView(wanted, view);
}

std::optional<QImage> PreviewPictures::Ready(const QString& path, QSize view) {
    KeepFinished();
    if (const QImage* cached = Fresh(path, view)) return *cached;
    return std::nullopt;
}

void PreviewPictures::StopExpecting() {
    readAhead_.Drop();
    aroundIndex_ = false;
}

void PreviewPictures::Drop() {
    StopExpecting();
    cache_.clear();
    cachedBytes_ = 0;
    lastIndex_ = -1;
}

void PreviewPictures::KeepFinished() {
    for (PictureReadAhead::FinishedView& done : readAhead_.TakeFinishedViews())
        Keep(std::move(done));
}

PreviewPictures::EntryIt PreviewPictures::Find(const QString& path, QSize view) {
    return std::find_if(cache_.begin(), cache_.end(),
                        [&](const Entry& entry) { return entry.Path == path && entry.View == view; });
}

void PreviewPictures::Forget(EntryIt entry) {
    cachedBytes_ -= static_cast<size_t>(entry->Image.sizeInBytes());
    cache_.erase(entry);
}

const QImage* PreviewPictures::Fresh(const QString& path, QSize view) {
    const EntryIt entry = Find(path, view);
    if (entry == cache_.end()) return nullptr;
    if (CurrentIdentity(path) != entry->Identity) {
        Forget(entry);
        return nullptr;
    }
    // Splicing relinks the node without copying it; the returned pointer holds only until the
    // entry is forgotten, so callers copy the image at once.
    cache_.splice(cache_.begin(), cache_, entry);
    return &cache_.front().Image;
}

void PreviewPictures::Keep(Entry entry) {
    // An older entry for the same path and view goes first, or its bytes would be counted twice.
    if (const EntryIt old = Find(entry.Path, entry.View); old != cache_.end()) Forget(old);
    cachedBytes_ += static_cast<size_t>(entry.Image.sizeInBytes());
    cache_.push_front(std::move(entry));
    // The newest picture stays even when it alone exceeds CacheBytes.
    while (cachedBytes_ > settings_.CacheBytes && cache_.size() > 1)
        Forget(std::prev(cache_.end()));
}
