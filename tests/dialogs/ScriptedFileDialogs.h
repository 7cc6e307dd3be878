#pragma once

#include "platform/FileDialogService.h"
#include "platform/OwnerWindows.h"

#include <deque>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace dialogs_test {

// File dialogs that answer from a script: each Run takes the next answer (std::nullopt = Cancel)
// and records the request. A dialog nobody scripted fails the test and is cancelled.
class ScriptedFileDialogs : public IFileDialogs {
public:
    void Confirm(FileDialogAnswer answer) { answers.push_back(std::move(answer)); }
    void Cancel() { answers.push_back(std::nullopt); }

    bool Run(const FileDialogRequest& request, FileDialogAnswer& answer) override {
        requests.push_back(request);
        if (answers.empty()) {
            ADD_FAILURE() << "a file dialog was shown that the test did not expect";
            return false;
        }
        const std::optional<FileDialogAnswer> next = answers.front();
        answers.pop_front();
        if (!next) return false;
        answer = *next;
        return true;
    }

    std::deque<std::optional<FileDialogAnswer>> answers;
    std::vector<FileDialogRequest> requests;
};

// Registers scripted dialogs as an owner window for the life of the object.
class ScriptedOwner {
public:
    ScriptedOwner() : hwnd(RegisterOwnerWindow(OwnerWindow{&dialogs, nullptr})) {}
    ~ScriptedOwner() {
        EXPECT_TRUE(dialogs.answers.empty()) << "scripted dialog answers were left unused";
        UnregisterOwnerWindow(hwnd);
    }
    ScriptedOwner(const ScriptedOwner&) = delete;
    ScriptedOwner& operator=(const ScriptedOwner&) = delete;

    ScriptedFileDialogs dialogs;
    HWND hwnd;
};

inline FileDialogAnswer Answer(const QString& path, int filterIndex = 1, bool readOnly = false) {
    FileDialogAnswer answer;
    answer.path = path;
    answer.filterIndex = filterIndex;
    answer.readOnly = readOnly;
    return answer;
}

} // namespace dialogs_test
