#pragma once

#include "platform/Services.h"

#include <QString>
#include <vector>

namespace bitmap_test {

// Records every message box the code under test shows and answers OK at once.
class ScriptedMessageBox : public IMessageBox {
public:
    struct Call {
        QString text;
        MsgButtons buttons;
        MsgIcon icon;
        QString title;
    };

    MsgAnswer Show(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override {
        calls.push_back({text, buttons, icon, title});
        return buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
    }

    std::vector<Call> calls;
};

} // namespace bitmap_test
