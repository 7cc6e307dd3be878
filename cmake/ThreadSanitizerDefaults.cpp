// SPDX-License-Identifier: GPL-3.0-or-later
// Built into every program of a ThreadSanitizer build. Qt's own libraries are not instrumented:
// what they do among their own threads (image scaling in Qt's thread pool) cannot be judged
// and is not reported. The movie tests start ffprobe from a threaded process.
extern "C" const char* __tsan_default_options() {
    return "ignore_noninstrumented_modules=1 die_after_fork=0 second_deadlock_stack=1";
}
