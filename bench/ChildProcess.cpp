// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChildProcess.h"

#include "Bench.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts a program with posix_spawnp, waits for it with wait4, and turns its exit status and
// resource usage into a ChildRun.
extern char** environ;

namespace {

// Copying is deleted because a second owner would destroy the same file actions again.
class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* Get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

} // namespace

ChildRun RunChild(const std::vector<std::string>& arguments, bool quiet) {
    ChildRun run;
    if (arguments.empty()) return run;
    // argv borrows the strings of `arguments`, which outlive the call, and ends with the null
    // pointer that exec needs.
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    SpawnActions actions;
    if (quiet) posix_spawn_file_actions_addopen(actions.Get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    const double start = BenchNow();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], actions.Get(), nullptr, argv.data(), environ) != 0) return run;
    int status = 0;
    rusage usage{};
    pid_t done = -1;
    // A signal can interrupt the wait before the child has ended, so EINTR means wait again.
    do {
        done = wait4(pid, &status, 0, &usage);
    } while (done < 0 && errno == EINTR);
    run.seconds = BenchNow() - start;
    if (done != pid) return run;
    // Linux counts ru_maxrss in kilobytes: 204800 becomes 200.
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    // WEXITSTATUS means something only after a normal exit; a child killed by a signal keeps its
    // figures but isn't ok.
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}
