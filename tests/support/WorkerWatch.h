// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Seen from outside the read-ahead: its threads, the bytes a thread read, and a gate that holds
// workers before their decodes.

// The nice values of this process's threads now, or of those with the given name.
inline std::vector<int> ThreadNiceValues(const char* named = nullptr) {
    const QDir tasks(QStringLiteral("/proc/self/task"));
    std::vector<int> values;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream comm(QFile::encodeName(tasks.filePath(task) + QStringLiteral("/comm")).toStdString());
        std::string name;
        std::getline(comm, name);
        if (named && name != named) continue;
        // The name in parentheses is field 2; nice is field 19.
        std::ifstream statFile(QFile::encodeName(tasks.filePath(task) + QStringLiteral("/stat")).toStdString());
        std::string stat;
        std::getline(statFile, stat);
        // A thread that ended between the listing and here has no stat left to read.
        const size_t nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos) continue;
        std::istringstream fields(stat.substr(nameEnd + 2));
        std::string field;
        for (int i = 3; i < 19 && fields >> field; ++i) {
        }
        int nice = 0;
        fields >> nice;
        values.push_back(nice);
    }
    return values;
}

// Threads of this process now, or those of them with the given name.
inline int ThreadCount(const char* named = nullptr) {
    return static_cast<int>(ThreadNiceValues(named).size());
}

// Threads of that name still there once those already joined have left. The kernel lists a thread
// for a moment after its join returned (longer on a busy machine); one that still runs stays, so a
// worker that outlives its owner is counted all the same.
inline int ThreadCountAfterJoins(const char* named) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int count = ThreadCount(named);
    while (count > 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        count = ThreadCount(named);
    }
    return count;
}

// Bytes the calling thread has read from files so far ("self" for the whole process).
inline int64_t BytesReadSoFar(const char* who = "thread-self") {
    std::ifstream io(std::string("/proc/") + who + "/io");
    std::string key;
    int64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

// Holds the decodes of chosen pictures on their worker until the test lets them go, and counts the
// decodes each picture got. Hook() is the read-ahead's BeforeDecode.
class DecodeGate {
public:
    void Hold(const QString& path) {
        std::lock_guard lock(mutex_);
        held_.append(path);
    }
    void ReleaseAll() {
        std::lock_guard lock(mutex_);
        held_.clear();
        changed_.notify_all();
    }
    // Blocks until `path` has come to its decode.
    void WaitForDecodeOf(const QString& path) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return decodes_.contains(path); });
    }
    int Decodes(const QString& path) {
        std::lock_guard lock(mutex_);
        return static_cast<int>(decodes_.count(path));
    }
    std::function<void(const QString&)> Hook() {
        return [this](const QString& path) {
            std::unique_lock lock(mutex_);
            decodes_.append(path);
            changed_.notify_all();
            changed_.wait(lock, [&] { return !held_.contains(path); });
        };
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    QStringList held_;
    QStringList decodes_;
};
