// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/OwnerWindows.h"
#include "video/CompressionDialog.h"

#include <optional>
#include <vector>

// Answers the compression dialog from a script and records what it was shown.
class CompressionDialogScript final : public ICompressionDialog {
public:
    bool confirm = true;
    std::optional<CompressionChoice> answer; // none: confirm what was preselected

    int calls = 0;
    uint32_t shownFlags = 0;
    CompressionChoice shownChoice;
    std::vector<CompressorOffer> shownOffers;

    bool Choose(const std::vector<CompressorOffer>& offered, uint32_t dialogFlags,
                CompressionChoice& choice) override {
        ++calls;
        shownFlags = dialogFlags;
        shownChoice = choice;
        shownOffers = offered;
        if (!confirm) return false;
        if (answer) choice = *answer;
        return true;
    }
};

// A window registered with a scripted compression dialog for the life of the object.
struct ScriptedOwnerWindow {
    CompressionDialogScript dialog;
    HWND hwnd = 0;
    ScriptedOwnerWindow() { hwnd = RegisterOwnerWindow(OwnerWindow{nullptr, &dialog}); }
    ~ScriptedOwnerWindow() { UnregisterOwnerWindow(hwnd); }
    ScriptedOwnerWindow(const ScriptedOwnerWindow&) = delete;
    ScriptedOwnerWindow& operator=(const ScriptedOwnerWindow&) = delete;
};
