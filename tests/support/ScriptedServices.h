// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Scripted stand-ins for every modal or outward-facing service: answers are preloaded, what was
// asked is recorded, and an unexpected dialog fails the test instead of blocking it.

#include "platform/DesktopServices.h"
#include "platform/FileDialogService.h"
#include "platform/Volumes.h"
#include "video/BrightnessPlot.h"
#include "video/CompressionDialog.h"

#include <QStringList>
#include <QThread>
#include <functional>
#include <deque>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

class ScriptedMessageBox : public IMessageBox {
public:
    struct Shown {
        QString text;
        MsgButtons buttons;
        MsgIcon icon;
        QString title;
    };
    std::vector<Shown> shown;
    std::deque<MsgAnswer> answers; // for Yes/No questions; OK boxes need none

    MsgAnswer Show(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override {
        shown.push_back({text, buttons, icon, title});
        // Returns before the queue is looked at, so a plain message between two questions does not
        // use up an answer.
        if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
        if (answers.empty()) {
            // ADD_FAILURE does not return from the function, so it can be used where a value must
            // be returned; the ASSERT macros need a void function.
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return MsgAnswer::No;
        }
        MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    QStringList Texts() const {
        QStringList texts;
        for (const auto& s : shown) texts << s.text;
        return texts;
    }
};

class ScriptedInputBox : public IInputBox {
public:
    struct Asked {
        QString prompt, title, defaultText;
    };
    std::vector<Asked> asked;
    std::deque<QString> answers;

    QString Ask(const QString& prompt, const QString& title, const QString& defaultText) override {
        asked.push_back({prompt, title, defaultText});
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected input box: " << prompt.toStdString();
            return QString();
        }
        QString a = answers.front();
        answers.pop_front();
        return a;
    }
};

class ScriptedFileDialogs : public IFileDialogs {
public:
    std::vector<FileDialogRequest> requests;
    std::deque<std::optional<FileDialogAnswer>> answers; // nullopt: the user cancels

    bool Run(const FileDialogRequest& request, FileDialogAnswer& answer) override {
        requests.push_back(request);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected file dialog: " << request.title.toStdString();
            return false;
        }
        // A copy, because pop_front destroys the element that front() refers to.
        auto a = answers.front();
        answers.pop_front();
        // On cancel the caller's answer is left as it was.
        if (!a) return false;
        answer = *a;
        return true;
    }
    void Confirm(FileDialogAnswer answer) { answers.push_back(std::move(answer)); }
    // For tests that care only about the path; the other fields keep their defaults. Confirm takes
    // a complete answer instead.
    void Answer(const QString& path) { FileDialogAnswer a;
        a.path = path;
        answers.push_back(a); }
    void Cancel() { answers.push_back(std::nullopt); }
};

class ScriptedCompressionDialog : public ICompressionDialog {
public:
    std::vector<std::vector<CompressorOffer>> offers;
    std::vector<CompressionChoice> preselected;
    std::deque<std::optional<CompressionChoice>> answers; // nullopt: Cancel
    IBrightnessSource* brightness = nullptr;              // what the strip would plot now
    // Set: each dialog waits for the whole plot, as a user watching the strip would, and keeps it.
    bool watchBrightness = false;
    std::vector<BrightnessPlot> plots;

    void ShowBrightnessOf(IBrightnessSource* source) override { brightness = source; }
    bool Choose(const std::vector<CompressorOffer>& offered, uint32_t, CompressionChoice& choice) override {
        offers.push_back(offered);
        preselected.push_back(choice);
        if (watchBrightness && brightness != nullptr) {
            brightness->StartMeasuring();
            BrightnessPlot plot = brightness->Plot();
            for (int wait = 0; wait < 2000 && !plot.complete; ++wait) {
                QThread::msleep(5);
                plot = brightness->Plot();
            }
            EXPECT_TRUE(plot.complete) << "the strip never filled in";
            plots.push_back(plot);
        }
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected compression dialog";
            return false;
        }
        auto a = answers.front();
        answers.pop_front();
        if (!a) return false;
        choice = *a;
        return true;
    }
    // The compressor chosen, everything else as the real dialog starts on a first run.
    void Answer(uint32_t fccHandler) {
        CompressionChoice c;
        c.fccHandler = fccHandler;
        c.keyFrameEvery = SuggestedKeyFrameEvery;
        c.bytesPerSecond = SuggestedBytesPerSecond;
        answers.push_back(c);
    }
    void Cancel() { answers.push_back(std::nullopt); }
};

class RecordingShell : public IShell {
public:
    QStringList opened;
    // Runs as the movie is opened: what a user does while the window finishes the movie.
    std::function<void()> whenOpening;
    void OpenDocument(const QString& path) override {
        opened << path;
        if (whenOpening) whenOpening();
    }
};

class RecordingProgramEnd : public IProgramEnd {
public:
    int ends = 0;
    // Returns to the caller, so whatever follows the call still runs in a test.
    void EndNow() override { ++ends; }
};

class FixedVolumes : public IVolumes {
public:
    // Empty until the test fills it; the machine's own mounts never come in.
    QStringList paths;
    QStringList MountPaths() override { return paths; }
};
