// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pictures/CaptureTime.h"
#include "pictures/FileIdentity.h"
#include "pictures/PictureCodec.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

// Decodes on worker threads the pictures a caller says it will ask for next, in the caller's order,
// and hands each one back at the caller's turn. The caller keeps every decision: a picture is
// handed out only when its file is still the one the worker read, and anything else (a failed
// decode, a changed or deleted file, a picture not started yet) gives nothing, so that the caller
// decodes it itself and meets every error where it would have met it without the read-ahead.
//
// One thread (the caller's) uses an object; the workers are its own. Pictures held and being
// decoded stay within a budget of bytes; the caller's next picture is never held back by it.
class PictureReadAhead {
public:
    struct Settings {
        // For the pictures held, being decoded and their spare buffers (four 24-megapixel frames);
        // a picture larger than this is not read ahead.
        size_t BudgetBytes = size_t{320} << 20;
        // Worker threads at most; 0 means the machine's cores but one, and no more than 8.
        int Workers = 0;
        // Added to the workers' nice value: above 0, work that may go unused yields the processor to
        // the caller's thread (and everything else) on a busy machine.
        int Niceness = 0;
        // Runs on the worker after a file was read and before its pixels are decoded (tests hold
        // a worker there).
        std::function<void(const QString& path)> BeforeDecode = {};
    };

    PictureReadAhead();
    explicit PictureReadAhead(Settings settings);
    ~PictureReadAhead();
    PictureReadAhead(const PictureReadAhead&) = delete;
    PictureReadAhead& operator=(const PictureReadAhead&) = delete;

    // The pictures the caller will ask for next, in its order: full size for saving, or for a view
    // of `view`'s size. Replaces the order given before; a picture in both (same path, same scale)
    // is kept, read or under way, the others are dropped.
    void ExpectForSaving(const std::vector<QString>& paths);
    void ExpectForView(const std::vector<QString>& paths, QSize view);

    // The caller's turn for `path`. Everything expected before it is dropped: the caller has gone
    // past it. Waits for a decode under way; a picture not started yet is left to the caller.
    // A caller that keeps the picture gets the identity of the file it was read from.
    std::optional<BitmapPicture> TakeForSaving(const QString& path);
    std::optional<QImage> TakeForView(const QString& path, QSize view, FileIdentity* identity = nullptr);
    // The same, swapped into the caller's picture, whose old pixels a later decode then fills
    // instead of fresh memory; false leaves `into` as it was.
    bool TakeForSaving(const QString& path, BitmapPicture& into);

    // For a caller that keeps what was read: the view pictures finished so far, wherever they stand
    // in the order, each with the identity of the file it was read from, to be checked at use.
    struct FinishedView {
        QString Path;
        QSize View;
        QImage Image;
        FileIdentity Identity;
    };
    std::vector<FinishedView> TakeFinishedViews();

    // A new budget for what is read from now on: a smaller one lets go of spare buffers at once and
    // of pictures held beyond it as the caller takes them.
    void SetBudgetBytes(size_t bytes);

    // The capture times the caller will ask for next, in its order, each read from the EXIF block
    // at its file's start. They wait for no picture but the caller's next, and need no budget.
    // Replaces the times expected before; the pictures expected stay.
    void ExpectTimes(const std::vector<QString>& paths);
    // The caller's turn for the time of `path`. The times expected before it are dropped; a read
    // under way is waited for, and one not started yet (or not expected) is read on the caller's
    // thread: either way the answer is the same.
    std::optional<CaptureTime> TakeTime(const QString& path);

    // Stops the workers, drops every picture and waits for the workers to end.
    void Drop();

    // Waits until every worker has started and every expected picture is read, failed, or held back
    // by the budget.
    void WaitUntilSettled();
    // Bytes of the pictures held or being decoded, and of the spare buffers.
    size_t HeldBytes() const;
    int WorkerCount() const;
    // The most workers it starts.
    int MaxWorkers() const { return maxWorkers_; }
    // The name the workers carry (in /proc, debuggers and profilers).
    static constexpr const char* ThreadName = "picture-reader";

private:
    struct Job;
    using JobPtr = std::shared_ptr<Job>;
    struct TimeJob;
    using TimeJobPtr = std::shared_ptr<TimeJob>;

    void Expect(const std::vector<QString>& paths, bool forSaving, QSize view);
    JobPtr TakeTurn(const QString& path, bool forSaving, QSize view, BitmapPicture* swapInto);
    void Work(std::stop_token stop);
    void RunJob(const JobPtr& job, JpegDecoder& decoder, std::stop_token stop,
                std::unique_lock<std::mutex>& lock);
    JobPtr NextQueuedLocked() const;
    TimeJobPtr NextTimeLocked() const;
    void RunTimeJob(const TimeJobPtr& job, std::unique_lock<std::mutex>& lock);
    bool MayReserveLocked(const Job& job, size_t bytes) const;
    void DropJobLocked(Job& job);
    void KeepSpareLocked(std::vector<uint8_t>&& bits);
    std::vector<uint8_t> TakeSpareLocked(size_t bytes);
    std::vector<std::vector<uint8_t>> TrimSparesLocked();
    void StartWorkersLocked();
    bool SettledLocked() const;

    Settings settings_;
    int maxWorkers_;
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<JobPtr> order_;
    std::deque<TimeJobPtr> times_;
    size_t nextTime_ = 0;     // the times before it are read or being read, none after it
    uint64_t generation_ = 0; // of the order, for telling the jobs it kept
    size_t heldBytes_ = 0;
    size_t lastBytes_ = 0; // the last picture's, a guess at the next one's
    std::vector<std::vector<uint8_t>> spares_;
    size_t spareBytes_ = 0;
    int runningSteps_ = 0; // workers reading or decoding
    int idleWorkers_ = 0;  // workers free to start a picture
    int startingWorkers_ = 0;
    std::vector<std::jthread> workers_;
};
