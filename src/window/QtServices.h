// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DesktopServices.h"

class QWidget;

// The real services, on Qt's dialogs and the desktop.
class QtMessageBox : public IMessageBox {
public:
    explicit QtMessageBox(QWidget* owner = nullptr) : owner_(owner) {}
    void SetOwner(QWidget* owner) { owner_ = owner; }
    MsgAnswer Show(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override;

private:
    QWidget* owner_;
};

class QtInputBox : public IInputBox {
public:
    explicit QtInputBox(QWidget* owner = nullptr) : owner_(owner) {}
    void SetOwner(QWidget* owner) { owner_ = owner; }
    QString Ask(const QString& prompt, const QString& title, const QString& defaultText) override;

private:
    QWidget* owner_;
};

class DesktopShell : public IShell {
public:
    void OpenDocument(const QString& path) override;
};

// Ends the process at once; the window's clean-up has already run.
class ImmediateProgramEnd : public IProgramEnd {
public:
    void EndNow() override;
};
