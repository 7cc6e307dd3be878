// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TaskLimit.h"

#include <QDirIterator>
#include <QFile>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Caps how many more threads a piece of code may start, by lowering RLIMIT_NPROC in a forked child
// so that the test process keeps its own limit. The child counts the tasks it already has, enters
// the limit and runs the body, whose result comes back as the exit status. As root it first
// changes to a substitute user, so files the body needs must be handed to that user beforehand.
bool Root() { return geteuid() == 0; }

// The tasks of this process now: its threads, a sanitizer's own among them.
unsigned long TasksNow() {
    const int fd = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 1;
    unsigned long tasks = 0;
    alignas(8) char buffer[4096];
    for (;;) {
        // The raw system call fills a stack buffer, so nothing is allocated: in a child forked
        // from a threaded process the heap lock may be held for good.
        const long got = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (got <= 0) break;
        for (long at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            if (entry->d_name[0] != '.') ++tasks;
            at += entry->d_reclen;
        }
    }
    close(fd);
    return tasks > 0 ? tasks : 1;
}
} // namespace

bool TaskLimitPossible(int threads) { return Root() || threads == 0; }

// As root the id is fixed at the first call and inherited over fork, so the child runs as the user
// its files were given to. Pid 12345 gives 61000 + 345 = 61345.
uid_t TaskLimitUser() {
    if (!Root()) return geteuid();
    // One of its own for each test process, so that two tests run side by side count apart.
    static const uid_t user = static_cast<uid_t>(61000 + getpid() % 4000);
    return user;
}

void GiveToTaskLimitUser(const QString& path) {
    if (!Root()) return;
    const uid_t user = TaskLimitUser();
    auto give = [user](const QString& entry) {
        // lchown changes a symbolic link itself, not the file it points to, which may lie outside
        // the tree.
        if (lchown(QFile::encodeName(entry).constData(), user, user) != 0)
            ADD_FAILURE() << "cannot hand " << entry.toStdString() << " over";
    };
    give(path);
    QDirIterator entries(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        give(entries.next());
}

bool EnterTaskLimit(int threads) {
    return EnterTaskLimit(threads, 1);
}

bool EnterTaskLimit(int threads, unsigned long present) {
    rlim_t tasks = 0;
    if (Root()) {
        const uid_t user = TaskLimitUser();
        // The user id goes last: once it is given up, the process may no longer change its groups.
        if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0) return false;
        tasks = present + static_cast<rlim_t>(threads);
    } else if (threads != 0) {
        return false;
    }
    // With one task present and two threads allowed the limit is 3. Without root it stays 0, which
    // the user's running tasks already exceed, so no further thread starts.
    const rlimit limit{tasks, tasks};
    return setrlimit(RLIMIT_NPROC, &limit) == 0;
}

int RunUnderTaskLimit(int threads, const std::function<int()>& body, int seconds) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // A hang ends in SIGALRM, which kills the child; the parent then sees no normal exit and
        // returns -1.
        alarm(static_cast<unsigned>(seconds));
        // A sanitizer may run a thread of its own in the child already.
        if (!EnterTaskLimit(threads, TasksNow())) _exit(255);
        const int result = body();
        // _exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise run or be flushed twice.
        _exit(result);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // 255 is reserved for a failed setup and an exit status keeps eight bits, so a body can report
    // 0 to 254.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
    return WEXITSTATUS(status);
}
