// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <exception>

// Run-time errors carry the familiar numbers; the handlers' error rules decide what each one means.
namespace ErrNo {
constexpr int InvalidCall = 5;        // invalid procedure call or argument: ends the program
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int SubscriptOutOfRange = 9;
constexpr int TypeMismatch = 13;
constexpr int BadFileName = 52;
constexpr int FileNotFound = 53;
constexpr int DiskFull = 61;
constexpr int DeviceUnavailable = 68;
constexpr int InputPastEnd = 62;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccess = 75;
constexpr int PathNotFound = 76;
constexpr int InvalidPropertyValue = 380;
constexpr int InvalidPropertyArrayIndex = 381;
constexpr int NotAPicture = 481;
} // namespace ErrNo

class RuntimeError : public std::exception {
public:
    explicit RuntimeError(int number, QString description = {});
    int Number() const { return number_; }
    const QString& Description() const { return description_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    int number_;
    QString description_;
    std::string what_;
};

[[noreturn]] void Raise(int number, const QString& description = {});

// The short text users know for an error number, e.g. "File not found".
QString ErrorDescription(int number);

// Maps an errno value from a failed file operation onto the run-time error numbers.
int ErrorNumberFromErrno(int err);
