// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/BrightnessSurvey.h"

#include "movie/FlickerPlan.h"
#include "movie/FlickerSummary.h"
#include "movie/MovieHost.h"
#include "pictures/JpegDecoding.h"
#include "pictures/PictureCodec.h"
#include "platform/RuntimeError.h"

#include <algorithm>
#include <new>
#include <pthread.h>
#include <system_error>

namespace {
// Measures picture brightness on background threads, with one shared entry per path, and turns the
// results into points and flicker plans per frame. Entries go from Waiting through Measuring to
// Done under mutex_, while decoding runs unlocked. Expect moves paths to the front of the work,
// Measure returns a level and decodes on the calling thread when no current one is stored, and
// Plot works from what is done so far. After Stop no worker starts again, but Measure still works.
constexpr const char* ThreadName = "brightness";

// Two keep well ahead of the frame loop, whose own read-ahead keeps the other cores busy while the
// movie is made; more only take memory and processor time from it.
constexpr int DefaultWorkers = 2;
} // namespace

BrightnessSurvey::BrightnessSurvey(std::vector<QString> pictures, QString firstPicture, Settings settings)
    : settings_(std::move(settings)) {
    if (settings_.Workers <= 0) settings_.Workers = DefaultWorkers;
    // The first picture must take entry 0, which Plot and UsableLocked use as the size reference.
    // No lock is needed yet, because no worker is running.
    EntryLocked(firstPicture);
    frames_.reserve(pictures.size());
    for (const QString& path : pictures)
        frames_.push_back(EntryLocked(path));
    planned_.resize(frames_.size());
}

BrightnessSurvey::~BrightnessSurvey() {
    Stop();
}

// The caller holds mutex_, except in the constructor. Entries are only appended, so an index stays
// valid. Work and Measure also keep references while unlocked, so growth of entries_ must leave
// existing elements in place.
size_t BrightnessSurvey::EntryLocked(const QString& path) {
    if (const auto known = byPath_.constFind(path); known != byPath_.constEnd()) return *known;
    Entry entry;
    entry.Path = path;
    entries_.push_back(std::move(entry));
    byPath_.insert(path, entries_.size() - 1);
    return entries_.size() - 1;
}

void BrightnessSurvey::StartMeasuring() {
    std::lock_guard lock(mutex_);
    StartWorkersLocked();
}

void BrightnessSurvey::StartWorkersLocked() {
    if (started_ || stopped_) return;
    // Set before the threads are made, so a failed start is not tried again by the next Expect.
    started_ = true;
    // Fewer workers than asked for, or none, only make the loop measure more on its own thread.
    try {
        while (static_cast<int>(workers_.size()) < settings_.Workers) {
            workers_.emplace_back([this](std::stop_token stop) { Work(stop); });
            pthread_setname_np(workers_.back().native_handle(), ThreadName);
        }
    } catch (const std::system_error&) {
    }
}

void BrightnessSurvey::Stop() {
    std::vector<std::jthread> workers;
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        workers.swap(workers_);
    }
    // Every worker is asked to stop before the first join, so they finish their current pictures
    // side by side.
    for (std::jthread& worker : workers)
        worker.request_stop();
    changed_.notify_all();
    // Joined here, outside the lock the workers take.
}

std::optional<size_t> BrightnessSurvey::NextJobLocked() {
    while (!urgent_.empty()) {
        // An entry can be queued twice or be measured since it was queued, so whatever is no
        // longer Waiting is dropped.
        const size_t entry = urgent_.front();
        urgent_.pop_front();
        if (entries_[entry].Now == State::Waiting) return entry;
    }
    // No entry returns to Waiting, so this index never has to go back. Paths added later by Expect
    // land at the end and are still reached.
    for (; nextInOrder_ < entries_.size(); ++nextInOrder_)
        if (entries_[nextInOrder_].Now == State::Waiting) return nextInOrder_++;
    return std::nullopt;
}

void BrightnessSurvey::Work(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        const std::optional<size_t> job = NextJobLocked();
        if (!job) {
            // A worker with nothing to do holds no file's bytes.
            JpegDecoder::ForThisThread().ReleaseBuffers();
            // The failed search left urgent_ empty and nextInOrder_ at the end, so the condition
            // is false until new work arrives. A stop request also ends the wait, and the loop
            // condition then ends the thread.
            changed_.wait(lock, stop, [&] { return !urgent_.empty() || nextInOrder_ < entries_.size(); });
            continue;
        }
        Entry& entry = entries_[*job];
        // Claimed under the lock: other workers pass the entry over, and Measure waits for the
        // result instead of decoding the same file again.
        entry.Now = State::Measuring;
        const QString path = entry.Path;
        lock.unlock();
        Reading reading = Read(path);
        lock.lock();
        Store(entry, std::move(reading));
    }
}

// The caller holds mutex_. A failed reading becomes Done as well, so that waiting threads go on
// and workers do not retry it.
void BrightnessSurvey::Store(Entry& entry, Reading reading) {
    entry.Level = std::move(reading.Level);
    entry.Picture = reading.Picture;
    entry.Identity = reading.Identity;
    entry.Now = State::Done;
    changed_.notify_all();
}

// Runs without the lock, on workers and on callers of Measure, so BeforeMeasure can be called from
// several threads at once. A RuntimeError or a lack of memory gives an empty reading.
BrightnessSurvey::Reading BrightnessSurvey::Read(const QString& path) const {
    if (settings_.BeforeMeasure) settings_.BeforeMeasure(path);
    // Each thread decodes with a decoder of its own.
    JpegDecoder& decoder = JpegDecoder::ForThisThread();
    try {
        const JpegHeader header = decoder.Open(path);
        const QImage image = DecodeOpenedForView(decoder, header, LevelDecodeView);
        // The level carries the size of the decoded image, while the second value is the full size
        // from the header, which is the one compared between pictures.
        return {{true, image.size(), MeasureBrightness(image)},
                {header.Width, header.Height},
                decoder.Identity()};
    } catch (const RuntimeError&) {
    } catch (const std::bad_alloc&) {
    }
    return {};
}

void BrightnessSurvey::Expect(const std::vector<QString>& paths) {
    std::lock_guard lock(mutex_);
    std::deque<size_t> wanted;
    for (const QString& path : paths)
        wanted.push_back(EntryLocked(path));
    // The newest request goes first: 7, 8 expected while 4, 5 are queued gives 7, 8, 4, 5.
    wanted.insert(wanted.end(), urgent_.begin(), urgent_.end());
    urgent_.swap(wanted);
    StartWorkersLocked();
    changed_.notify_all();
}

PictureLevel BrightnessSurvey::Measure(const QString& path) {
    // Read before the lock is taken, so that this file access does not hold up the workers.
    const std::optional<FileIdentity> now = CurrentIdentity(path);
    std::unique_lock lock(mutex_);
    const size_t index = EntryLocked(path);
    changed_.wait(lock, [&] { return entries_[index].Now != State::Measuring; });
    Entry& entry = entries_[index];
    if (entry.Now == State::Done && now && entry.Identity == *now) return entry.Level;
    // Not measured yet, failed, or measured from a file that has changed since: here, now.
    entry.Now = State::Measuring;
    lock.unlock();
    Reading reading = Read(path);
    lock.lock();
    Store(entry, std::move(reading));
    return entry.Level;
}

// The caller holds mutex_ for as long as it uses the pointer, which points into the entry. While
// the first picture is not decoded, no size is compared.
const BrightnessProfile* BrightnessSurvey::UsableLocked(size_t frame) const {
    const Entry& entry = entries_[frames_[frame]];
    const Entry& first = entries_.front();
    if (entry.Now != State::Done || !entry.Level.Decoded || !entry.Level.Brightness) return nullptr;
    // A picture of another size than the first is left out of the movie.
    if (first.Level.Decoded && entry.Picture != first.Picture) return nullptr;
    return &*entry.Level.Brightness;
}

BrightnessPlot BrightnessSurvey::Plot() {
    std::lock_guard lock(mutex_);
    BrightnessPlot plot;
    const size_t count = frames_.size();
    plot.points.resize(count);
    std::vector<bool> done(count);
    for (size_t i = 0; i < count; ++i) {
        // Done includes failed pictures, so measuredFrames can exceed the number of points with a
        // value.
        done[i] = entries_[frames_[i]].Now == State::Done;
        if (done[i]) ++plot.measuredFrames;
    }
    const bool sizeKnown = entries_.front().Now == State::Done;
    std::vector<const BrightnessProfile*> window;
    for (size_t i = 0; i < count; ++i) {
        const FlickerWindow around = FramesAround(count, i);
        // A plan is made once and kept for later calls, so it waits until the first picture and
        // the whole window are done. Planned earlier, it could include a picture of the wrong size
        // or miss a neighbour.
        if (!planned_[i] && sizeKnown &&
            std::all_of(done.begin() + static_cast<std::ptrdiff_t>(around.First),
                        done.begin() + static_cast<std::ptrdiff_t>(around.End), [](bool d) { return d; })) {
            window.clear();
            // Unusable neighbours stay in as null, which keeps the positions aligned: in a window
            // starting at 3, frame 5 is at index 2.
            for (size_t j = around.First; j < around.End; ++j)
                window.push_back(UsableLocked(j));
            planned_[i] = FitFrameFlicker(window, i - around.First);
        }
        BrightnessPoint& point = plot.points[i];
        if (const BrightnessProfile* profile = done[i] ? UsableLocked(i) : nullptr) {
            point.measured = profile->MeanLuma();
            if (planned_[i]) {
                // A mean of 100 with a gain of 1.1 gives a target of 110.
                point.target = *point.measured * planned_[i]->Gain;
                point.outlier = planned_[i]->Outlier;
            }
        }
    }
    // Unusable frames get a plan too, so one broken picture does not keep the plot incomplete.
    plot.complete = sizeKnown && std::all_of(planned_.begin(), planned_.end(),
                                             [](const auto& p) { return p.has_value(); });
    if (plot.complete) {
        FlickerRecord record;
        for (size_t i = 0; i < count; ++i) {
            const BrightnessPoint& p = plot.points[i];
            record.push_back({static_cast<int>(i) + 1, entries_[frames_[i]].Path, p.measured, p.target,
                              planned_[i]->Gain, p.outlier});
        }
        plot.summary = FlickerSummaryText(record);
    }
    return plot;
}

// Uses the same view as Read, so the size matches what is measured there.
QSize SurveyedPictureLevels::MeasuredSize(QSize full) const {
    return ViewDecodeSize(full, LevelDecodeView);
}

std::vector<QString> MarkedPictures(const MovieHost& host, bool reverse) {
    std::vector<QString> pictures;
    const int count = host.EntryCount();
    for (int step = 0; step < count; ++step) {
        // With three entries, reverse visits 2, 1, 0.
        const int p = reverse ? count - 1 - step : step;
        if (host.IsMarked(p)) pictures.push_back(host.EntryPath(p));
    }
    return pictures;
}
