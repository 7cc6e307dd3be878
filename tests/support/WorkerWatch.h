#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>

// Seen from outside the read-ahead: its threads, the bytes a thread read, and a gate that holds
// workers before their decodes.

// Threads of this process now, or those of them with the given name.
inline int ThreadCount(const char* named = nullptr) {
    const QDir tasks(QStringLiteral("/proc/self/task"));
    int count = 0;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream comm(QFile::encodeName(tasks.filePath(task) + QStringLiteral("/comm")).toStdString());
        std::string name;
        std::getline(comm, name);
        if (!named || name == named) ++count;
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
