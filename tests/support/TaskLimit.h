// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// A real per-user task limit (RLIMIT_NPROC, what `ulimit -u`, a container or a service manager
// sets), for code that starts threads. The limit counts every task of the user, and root is not
// held to it: a test running as root gives the limited process a user id of its own that nothing
// else runs under, so that exactly `threads` more threads can be started; any other user can only
// be kept from starting any.

// Whether a limit of `threads` more threads can be set up here.
bool TaskLimitPossible(int threads);
// The user the limited process runs as (the test's own when not root): the files it uses must be
// its own.
uid_t TaskLimitUser();
// Hands `path` and everything under it to TaskLimitUser().
void GiveToTaskLimitUser(const QString& path);
// Sets the limit on the calling process, a child right after fork that is about to start a
// program: `present` tasks are there already (the program's first thread). Only
// async-signal-safe calls; false when a step failed.
bool EnterTaskLimit(int threads);
bool EnterTaskLimit(int threads, unsigned long present);
// Runs `body` in a forked child under the limit and gives back its result: -1 when the child could
// not be limited, died or took longer than `seconds` (a hang).
int RunUnderTaskLimit(int threads, const std::function<int()>& body, int seconds = 60);
