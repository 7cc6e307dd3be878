// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/QtServices.h"

#include <QDesktopServices>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QUrl>
#include <cstdio>
#include <unistd.h>

// Carries out the message box, input box, document opening and process end through Qt and the
// system. Both dialogs live on the stack and run with exec, so the caller waits for the answer
// while events are still handled.
MsgAnswer QtMessageBox::Show(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) {
    QMessageBox box(owner_);
    box.setWindowTitle(title);
    // Without this, text that looks like markup, such as a file name with tags, would be shown as
    // rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    }
    if (buttons == MsgButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Every result but Yes counts as No, which covers closing the box with Esc.
        return box.exec() == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MsgAnswer::Ok;
}

QString QtInputBox::Ask(const QString& prompt, const QString& title, const QString& defaultText) {
    QInputDialog dialog(owner_);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    // QInputDialog has no text format setting of its own, so its label is changed directly; this
    // must follow setLabelText, which creates the label.
    for (QLabel* label : dialog.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    if (dialog.exec() != QDialog::Accepted) return QString();
    return dialog.textValue();
}

void DesktopShell::OpenDocument(const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

void ImmediateProgramEnd::EndNow() {
    // _exit runs no destructors or atexit handlers and flushes no stdio buffers, so buffered
    // output would be lost without this.
    std::fflush(nullptr);
    ::_exit(0);
}
