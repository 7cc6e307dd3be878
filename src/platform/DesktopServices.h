// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The outward-facing services of the program: everything modal, and everything that reaches
// beyond the window. The window is given real ones (Qt) in the program and scripted ones in tests.

enum class MsgButtons { Ok, YesNo };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgAnswer { Ok, Yes, No };

class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    // Modal; text and title are shown as plain text.
    virtual MsgAnswer Show(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) = 0;
};

class IInputBox {
public:
    virtual ~IInputBox() = default;
    // Modal; returns the typed text, or the empty string for Cancel.
    virtual QString Ask(const QString& prompt, const QString& title, const QString& defaultText) = 0;
};

class IShell {
public:
    virtual ~IShell() = default;
    // The desktop's default action on a document (never a command line).
    virtual void OpenDocument(const QString& path) = 0;
};

class IProgramEnd {
public:
    virtual ~IProgramEnd() = default;
    // Ends the program at once, without the window's close events. A real implementation does
    // not return; a scripted one records the request and returns.
    virtual void EndNow() = 0;
};
