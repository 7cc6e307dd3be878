// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline/WindowSystemStart.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace {
// A message handler is a plain function: what it needs lives here while the start runs.
struct HeldBack {
    QStringList messages;
    NoWindowSystem fallback;
};
HeldBack* held = nullptr;

void HoldBack(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fputs(held->fallback.message.constData(), stderr);
        std::fflush(stderr);
        // Qt would abort after this handler returns; nothing of the program has started yet.
        std::_Exit(held->fallback.exitStatus);
    }
    held->messages << qFormatLogMessage(type, context, message);
}
} // namespace

void StartWindowSystem(const std::function<void()>& start, const NoWindowSystem& fallback) {
    HeldBack messages{{}, fallback};
    held = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(HoldBack);
    start();
    qInstallMessageHandler(previous);
    held = nullptr;
    for (const QString& message : messages.messages)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}
