// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/PictureReadAhead.h"

#include "pictures/ExifTime.h"
#include "pictures/JpegDecoding.h"

#include <QHash>
#include <algorithm>
#include <cerrno>
#include <pthread.h>
#include <system_error>
#include <sys/resource.h>
#include <unistd.h>

struct PictureReadAhead::Job {
    enum class Step { Queued, Reading, Decoding, Done, Failed };

    // Set when the job is made, read by the worker without the lock.
    QString Path;
    bool ForSaving = false;
    QSize View;

    // Under the lock.
    Step State = Step::Queued;
    bool Dropped = false; // no longer expected: the worker throws its work away
    uint64_t Generation = 0;
    size_t Bytes = 0;       // reserved from the budget
    size_t WantedBytes = 0; // while its worker waits for the budget
    FileIdentity Identity;
    BitmapPicture Picture;
    QImage Image;

    bool Matches(const QString& path, bool forSaving, QSize view) const {
        return Path == path && ForSaving == forSaving && (forSaving || View == view);
    }
    bool Busy() const { return State == Step::Reading || State == Step::Decoding; }
};

struct PictureReadAhead::TimeJob {
    enum class Step { Queued, Reading, Done };
    QString Path; // set when made
    // Under the lock.
    Step State = Step::Queued;
    std::optional<CaptureTime> Time;
};

namespace {
int DefaultWorkers() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 8);
}
} // namespace

PictureReadAhead::PictureReadAhead() : PictureReadAhead(Settings{}) {}

PictureReadAhead::PictureReadAhead(Settings settings)
    : settings_(std::move(settings)), maxWorkers_(settings_.Workers > 0 ? settings_.Workers : DefaultWorkers()) {}

PictureReadAhead::~PictureReadAhead() { Drop(); }

void PictureReadAhead::ExpectForSaving(const std::vector<QString>& paths) { Expect(paths, true, {}); }

void PictureReadAhead::ExpectForView(const std::vector<QString>& paths, QSize view) { Expect(paths, false, view); }

void PictureReadAhead::Expect(const std::vector<QString>& paths, bool forSaving, QSize view) {
    std::lock_guard lock(mutex_);
    const uint64_t generation = ++generation_;
    QHash<QString, JobPtr> reusable;
    for (const JobPtr& job : order_)
        if (job->Matches(job->Path, forSaving, view) && !reusable.contains(job->Path))
            reusable.insert(job->Path, job);
    std::deque<JobPtr> order;
    for (const QString& path : paths) {
        JobPtr job = reusable.take(path);
        if (!job) {
            job = std::make_shared<Job>();
            job->Path = path;
            job->ForSaving = forSaving;
            job->View = view;
        }
        job->Generation = generation;
        order.push_back(std::move(job));
    }
    for (const JobPtr& job : order_)
        if (job->Generation != generation) DropJobLocked(*job);
    order_.swap(order);
    StartWorkersLocked();
    changed_.notify_all();
}

PictureReadAhead::JobPtr PictureReadAhead::TakeTurn(const QString& path, bool forSaving, QSize view,
                                                    BitmapPicture* swapInto) {
    std::unique_lock lock(mutex_);
    const auto turn = std::find_if(order_.begin(), order_.end(),
                                   [&](const JobPtr& job) { return job->Matches(path, forSaving, view); });
    if (turn == order_.end()) return nullptr;
    for (auto passed = order_.begin(); passed != turn; ++passed)
        DropJobLocked(**passed);
    order_.erase(order_.begin(), turn);
    const JobPtr job = order_.front();
    if (job->State == Job::Step::Queued) {
        order_.pop_front();
        changed_.notify_all();
        return nullptr;
    }
    // It is the first in the order now, which no budget holds back.
    changed_.notify_all();
    changed_.wait(lock, [&] { return !job->Busy(); });
    order_.pop_front();
    heldBytes_ -= job->Bytes;
    job->Bytes = 0;
    changed_.notify_all();
    // The job has left the order and its worker: nothing else touches it now.
    if (job->State != Job::Step::Done || CurrentIdentity(path) != job->Identity) return nullptr;
    if (swapInto) {
        // The caller's old pixels become a spare in the same step that frees the picture's room, so
        // that the next decode fills them rather than fresh memory.
        std::swap(*swapInto, job->Picture);
        KeepSpareLocked(std::move(job->Picture.Bits));
    }
    return job;
}

bool PictureReadAhead::TakeForSaving(const QString& path, BitmapPicture& into) {
    return TakeTurn(path, true, {}, &into) != nullptr;
}

std::optional<BitmapPicture> PictureReadAhead::TakeForSaving(const QString& path) {
    BitmapPicture picture;
    if (!TakeForSaving(path, picture)) return std::nullopt;
    return picture;
}

std::optional<QImage> PictureReadAhead::TakeForView(const QString& path, QSize view, FileIdentity* identity) {
    const JobPtr job = TakeTurn(path, false, view, nullptr);
    if (!job) return std::nullopt;
    if (identity) *identity = job->Identity;
    return std::move(job->Image);
}

std::vector<PictureReadAhead::FinishedView> PictureReadAhead::TakeFinishedViews() {
    std::lock_guard lock(mutex_);
    std::vector<FinishedView> finished;
    std::deque<JobPtr> rest;
    for (JobPtr& job : order_) {
        if (job->ForSaving || job->State != Job::Step::Done) {
            rest.push_back(std::move(job));
            continue;
        }
        finished.push_back({job->Path, job->View, std::move(job->Image), job->Identity});
        heldBytes_ -= job->Bytes;
    }
    order_.swap(rest);
    if (!finished.empty()) changed_.notify_all();
    return finished;
}

void PictureReadAhead::ExpectTimes(const std::vector<QString>& paths) {
    std::lock_guard lock(mutex_);
    std::deque<TimeJobPtr> times;
    for (const QString& path : paths) {
        auto job = std::make_shared<TimeJob>();
        job->Path = path;
        times.push_back(std::move(job));
    }
    // A read under way finishes into a job nobody holds any more.
    times_.swap(times);
    nextTime_ = 0;
    StartWorkersLocked();
    changed_.notify_all();
}

std::optional<CaptureTime> PictureReadAhead::TakeTime(const QString& path) {
    {
        std::unique_lock lock(mutex_);
        // The caller's turn is at the front, or a few times after it when it passed over some; a
        // time asked for out of turn is read on the spot and leaves the order as it was.
        const auto window = times_.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(times_.size(), 64));
        const auto turn =
            std::find_if(times_.begin(), window, [&](const TimeJobPtr& job) { return job->Path == path; });
        if (turn != window) {
            const size_t taken = static_cast<size_t>(turn - times_.begin()) + 1;
            const TimeJobPtr job = *turn;
            times_.erase(times_.begin(), turn + 1);
            nextTime_ = nextTime_ > taken ? nextTime_ - taken : 0;
            if (job->State != TimeJob::Step::Queued) {
                changed_.wait(lock, [&] { return job->State == TimeJob::Step::Done; });
                return job->Time;
            }
        }
    }
    return ReadCaptureTime(path);
}

void PictureReadAhead::KeepSpareLocked(std::vector<uint8_t>&& bits) {
    if (bits.capacity() == 0 || spares_.size() >= static_cast<size_t>(maxWorkers_) ||
        heldBytes_ + spareBytes_ + bits.capacity() > settings_.BudgetBytes)
        return; // freed by the caller's vector
    spareBytes_ += bits.capacity();
    spares_.push_back(std::move(bits));
}

void PictureReadAhead::Drop() {
    std::vector<std::jthread> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (std::jthread& worker : workers)
        worker.request_stop();
    workers.clear(); // joins: each worker ends after the step it is in
    std::lock_guard lock(mutex_);
    order_.clear();
    times_.clear();
    nextTime_ = 0;
    spares_.clear();
    spareBytes_ = 0;
    heldBytes_ = 0;
    lastBytes_ = 0;
    runningSteps_ = 0;
    idleWorkers_ = 0;
    startingWorkers_ = 0;
}

void PictureReadAhead::WaitUntilSettled() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return SettledLocked(); });
}

size_t PictureReadAhead::HeldBytes() const {
    std::lock_guard lock(mutex_);
    return heldBytes_ + spareBytes_;
}

int PictureReadAhead::WorkerCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(workers_.size());
}

void PictureReadAhead::Work(std::stop_token stop) {
    if (settings_.Niceness > 0) {
        // Linux gives each thread a nice value of its own; raising it needs no privilege.
        const id_t thread = static_cast<id_t>(gettid());
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, thread);
        if (errno == 0) setpriority(PRIO_PROCESS, thread, nice + settings_.Niceness);
    }
    JpegDecoder decoder;
    std::unique_lock lock(mutex_);
    --startingWorkers_;
    changed_.notify_all();
    while (!stop.stop_requested()) {
        // The caller's next picture comes first; times are read in a moment and come next.
        const JobPtr job = NextQueuedLocked();
        const TimeJobPtr time = job && job == order_.front() ? nullptr : NextTimeLocked();
        if (time) {
            --idleWorkers_;
            RunTimeJob(time, lock);
            ++idleWorkers_;
            continue;
        }
        if (job) {
            --idleWorkers_;
            RunJob(job, decoder, stop, lock);
            ++idleWorkers_;
            continue;
        }
        // Nothing to do: a waiting worker holds no memory.
        lock.unlock();
        decoder.ReleaseBuffers();
        lock.lock();
        changed_.wait(lock, stop,
                      [&] { return NextQueuedLocked() != nullptr || NextTimeLocked() != nullptr; });
    }
}

// Called and left with the lock held; reads and decodes without it.
void PictureReadAhead::RunJob(const JobPtr& job, JpegDecoder& decoder, std::stop_token stop,
                              std::unique_lock<std::mutex>& lock) {
    auto fail = [&] {
        heldBytes_ -= job->Bytes;
        job->Bytes = 0;
        job->State = Job::Step::Failed;
        changed_.notify_all();
    };
    job->State = Job::Step::Reading;
    ++runningSteps_;
    lock.unlock();
    JpegHeader header;
    size_t bytes = 0;
    bool opened = false;
    try {
        header = decoder.Open(job->Path);
        bytes = job->ForSaving ? SavingDecodeBytes(header) : ViewDecodeBytes(header, job->View);
        opened = true;
    } catch (...) {
        // The caller meets the same failure when it decodes the picture itself.
    }
    lock.lock();
    --runningSteps_;
    if (!opened || bytes > settings_.BudgetBytes || job->Dropped) return fail();
    job->WantedBytes = bytes;
    changed_.notify_all();
    const bool reserved =
        changed_.wait(lock, stop, [&] { return job->Dropped || MayReserveLocked(*job, bytes); }) && !job->Dropped;
    job->WantedBytes = 0;
    if (!reserved) return fail();
    heldBytes_ += bytes;
    lastBytes_ = bytes;
    job->Bytes = bytes;
    job->State = Job::Step::Decoding;
    ++runningSteps_;
    std::vector<uint8_t> spare = job->ForSaving ? TakeSpareLocked(bytes) : std::vector<uint8_t>();
    std::vector<std::vector<uint8_t>> unwanted = TrimSparesLocked();
    changed_.notify_all(); // the pictures after it may reserve now
    lock.unlock();
    unwanted.clear();

    BitmapPicture picture;
    QImage image;
    bool decoded = false;
    try {
        if (settings_.BeforeDecode) settings_.BeforeDecode(job->Path);
        if (job->ForSaving)
            picture = DecodeOpenedForSaving(decoder, header, std::move(spare));
        else
            image = DecodeOpenedForView(decoder, header, job->View);
        decoded = true;
    } catch (...) {
    }
    lock.lock();
    --runningSteps_;
    if (!decoded || job->Dropped) return fail();
    job->Identity = decoder.Identity();
    job->Picture = std::move(picture);
    job->Image = std::move(image);
    job->State = Job::Step::Done;
    changed_.notify_all();
}

// Called and left with the lock held; reads without it.
void PictureReadAhead::RunTimeJob(const TimeJobPtr& job, std::unique_lock<std::mutex>& lock) {
    job->State = TimeJob::Step::Reading;
    ++nextTime_;
    ++runningSteps_;
    lock.unlock();
    std::optional<CaptureTime> time = ReadCaptureTime(job->Path);
    lock.lock();
    --runningSteps_;
    job->Time = time;
    job->State = TimeJob::Step::Done;
    changed_.notify_all();
}

PictureReadAhead::TimeJobPtr PictureReadAhead::NextTimeLocked() const {
    return nextTime_ < times_.size() ? times_[nextTime_] : nullptr;
}

// The first picture not started yet. Once the budget is spent, judged by the last picture's size,
// only the caller's next picture is started: no file is read that could not be decoded yet.
PictureReadAhead::JobPtr PictureReadAhead::NextQueuedLocked() const {
    for (const JobPtr& job : order_) {
        if (job->State != Job::Step::Queued) continue;
        if (job == order_.front() || heldBytes_ + lastBytes_ <= settings_.BudgetBytes) return job;
        return nullptr;
    }
    return nullptr;
}

// Pictures reserve their bytes in the caller's order, so that a later one never takes the room an
// earlier one needs; the caller's next picture always may.
bool PictureReadAhead::MayReserveLocked(const Job& job, size_t bytes) const {
    for (const JobPtr& other : order_) {
        if (other.get() == &job) return other == order_.front() || heldBytes_ + bytes <= settings_.BudgetBytes;
        if (other->State == Job::Step::Reading) return false;
    }
    return false;
}

void PictureReadAhead::DropJobLocked(Job& job) {
    if (job.Busy()) {
        job.Dropped = true;
        return;
    }
    heldBytes_ -= job.Bytes;
    job.Bytes = 0;
    job.Picture = {};
    job.Image = {};
}

// A spare that the decode will fill without growing or giving it up (the codec keeps a buffer up to
// twice the size it needs).
std::vector<uint8_t> PictureReadAhead::TakeSpareLocked(size_t bytes) {
    for (auto spare = spares_.begin(); spare != spares_.end(); ++spare) {
        if (spare->capacity() < bytes || spare->capacity() / 2 > bytes) continue;
        std::vector<uint8_t> taken = std::move(*spare);
        spares_.erase(spare);
        spareBytes_ -= taken.capacity();
        return taken;
    }
    return {};
}

void PictureReadAhead::SetBudgetBytes(size_t bytes) {
    std::vector<std::vector<uint8_t>> unwanted;
    {
        std::lock_guard lock(mutex_);
        settings_.BudgetBytes = bytes;
        unwanted = TrimSparesLocked();
    }
    changed_.notify_all();
}

// The spares the budget no longer has room for, to be freed without the lock.
std::vector<std::vector<uint8_t>> PictureReadAhead::TrimSparesLocked() {
    std::vector<std::vector<uint8_t>> unwanted;
    while (!spares_.empty() && heldBytes_ + spareBytes_ > settings_.BudgetBytes) {
        spareBytes_ -= spares_.back().capacity();
        unwanted.push_back(std::move(spares_.back()));
        spares_.pop_back();
    }
    return unwanted;
}

void PictureReadAhead::StartWorkersLocked() {
    const auto pending =
        std::count_if(order_.begin(), order_.end(),
                      [](const JobPtr& job) { return job->State == Job::Step::Queued || job->Busy(); }) +
        static_cast<std::ptrdiff_t>(times_.size() - nextTime_);
    const size_t wanted = static_cast<size_t>(std::min<std::ptrdiff_t>(maxWorkers_, pending));
    workers_.reserve(wanted);
    while (workers_.size() < wanted) {
        // Counted before the thread exists: it takes the lock held here before it counts itself out.
        ++idleWorkers_;
        ++startingWorkers_;
        try {
            workers_.emplace_back([this](std::stop_token stop) { Work(stop); });
        } catch (const std::system_error&) {
            // A task limit (ulimit -u, a container's or a service's) leaves fewer workers or none:
            // the caller then decodes whatever no worker took, as it would without the read-ahead.
            --idleWorkers_;
            --startingWorkers_;
            return;
        }
        pthread_setname_np(workers_.back().native_handle(), ThreadName);
    }
}

bool PictureReadAhead::SettledLocked() const {
    if (startingWorkers_ > 0 || runningSteps_ > 0 ||
        (idleWorkers_ > 0 && (NextQueuedLocked() || NextTimeLocked())))
        return false;
    // A worker that waits for the budget counts only while it has to.
    return std::none_of(order_.begin(), order_.end(), [&](const JobPtr& job) {
        return job->WantedBytes > 0 && MayReserveLocked(*job, job->WantedBytes);
    });
}
