// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "movie/FlickerGain.h"
#include "movie/PictureLevels.h"
#include "pictures/FileIdentity.h"
#include "video/BrightnessPlot.h"

#include <QHash>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

class MovieHost;

struct BrightnessSurveySettings {
    int Workers = 0; // 0: two
    // Runs before each picture is read, on the thread that reads it (tests count and hold reads).
    std::function<void(const QString& path)> BeforeMeasure = {};
};

// The brightness of every picture of a movie, measured from small decodes on worker threads and
// kept for the length of the movie: the compression dialog's strip plots it while the user
// chooses, and the frame loop's flicker smoothing takes its measurements from it, so no picture is
// decoded for them twice. A measurement stands for its picture while the file is the one that was
// read; a picture changed since, or not measured yet when the loop needs it, is measured on the
// loop's own thread at its turn.
//
// The plot and the loop's calls may come from one thread or two; the workers are the survey's own
// and are joined when it stops or goes.
class BrightnessSurvey final : public IBrightnessSource {
public:
    using Settings = BrightnessSurveySettings;

    // `pictures` are the movie's pictures in its order; `firstPicture` the one whose size the
    // movie's frames have (pictures of another size are left out of it, and so out of the plot).
    BrightnessSurvey(std::vector<QString> pictures, QString firstPicture, Settings settings = {});
    ~BrightnessSurvey() override;
    BrightnessSurvey(const BrightnessSurvey&) = delete;
    BrightnessSurvey& operator=(const BrightnessSurvey&) = delete;

    void StartMeasuring() override;
    BrightnessPlot Plot() override;

    // No more measuring on the workers (the movie is made without smoothing, or ends); what was
    // measured stays.
    void Stop();

    // The frame loop's side (see PictureLevels): the pictures wanted next, nearest first, are
    // measured before the rest; a call starts the workers when the dialog did not.
    void Expect(const std::vector<QString>& paths);
    PictureLevel Measure(const QString& path);

private:
    enum class State { Waiting, Measuring, Done };
    struct Entry {
        QString Path;
        State Now = State::Waiting;
        PictureLevel Level;
        QSize Picture;         // the picture's own size
        FileIdentity Identity; // of the file as it was read; matches nothing after a failure
    };
    struct Reading {
        PictureLevel Level;
        QSize Picture;
        FileIdentity Identity;
    };

    size_t EntryLocked(const QString& path);
    void StartWorkersLocked();
    void Work(std::stop_token stop);
    std::optional<size_t> NextJobLocked();
    Reading Read(const QString& path) const;
    void Store(Entry& entry, Reading reading); // under the lock
    const BrightnessProfile* UsableLocked(size_t frame) const;

    Settings settings_;
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<Entry> entries_; // the first picture, then each picture once
    QHash<QString, size_t> byPath_;
    std::vector<size_t> frames_; // the entry of each frame, in movie order
    std::deque<size_t> urgent_;  // entries the loop wants next
    size_t nextInOrder_ = 0;
    bool started_ = false;
    bool stopped_ = false;
    std::vector<std::optional<FlickerFit>> planned_; // of each frame, once its window is measured
    std::vector<std::jthread> workers_;
};

// The survey as the frame loop's source of measurements.
class SurveyedPictureLevels : public PictureLevels {
public:
    explicit SurveyedPictureLevels(std::shared_ptr<BrightnessSurvey> survey) : survey_(std::move(survey)) {}
    void Expect(const std::vector<QString>& paths) override { survey_->Expect(paths); }
    PictureLevel Measure(const QString& path) override { return survey_->Measure(path); }
    QSize MeasuredSize(QSize full) const override;

private:
    std::shared_ptr<BrightnessSurvey> survey_;
};

// The marked pictures of the host's list in the order a movie visits them.
std::vector<QString> MarkedPictures(const MovieHost& host, bool reverse);
