// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileDialogService.h"
#include "platform/OwnerWindows.h"
#include "support/ScriptedServices.h"

#include <gtest/gtest.h>

namespace dialogs_test {

// Registers scripted dialogs as an owner window for the life of the object.
class ScriptedOwner {
public:
    // The registration keeps the address of dialogs, so this object has to stay in place until the
    // destructor unregisters it.
    ScriptedOwner() : hwnd(RegisterOwnerWindow(OwnerWindow{&dialogs, nullptr})) {}
    ~ScriptedOwner() {
        // An answer still queued means the code under test showed fewer dialogs than the test
        // expected.
        EXPECT_TRUE(dialogs.answers.empty()) << "scripted dialog answers were left unused";
        UnregisterOwnerWindow(hwnd);
    }
    // A copy would unregister the same hwnd a second time.
    ScriptedOwner(const ScriptedOwner&) = delete;
    ScriptedOwner& operator=(const ScriptedOwner&) = delete;

    ::ScriptedFileDialogs dialogs;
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
