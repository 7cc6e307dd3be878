// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RuntimeError.h"

#include <cerrno>

// An empty description is replaced by the standard text for the number. The initialisers depend on
// the members' order in the class: what_ is built from description_, so it has to stay declared
// after it. The description goes in with the last arg(), so a "%1" inside it is left as it stands.
// Number 53 without a description gives "Error 53: File not found".
RuntimeError::RuntimeError(int number, QString description)
    : number_(number), description_(description.isEmpty() ? ErrorDescription(number) : std::move(description)),
      what_(QStringLiteral("Error %1: %2").arg(number).arg(description_).toStdString()) {}

void Raise(int number, const QString& description) { throw RuntimeError(number, description); }

// Numbers without a case of their own get the general text, so the result is never empty and the
// constructor can rely on it.
QString ErrorDescription(int number) {
    switch (number) {
    case ErrNo::InvalidCall: return QStringLiteral("Invalid procedure call or argument");
    case ErrNo::Overflow: return QStringLiteral("Overflow");
    case ErrNo::OutOfMemory: return QStringLiteral("Out of memory");
    case ErrNo::SubscriptOutOfRange: return QStringLiteral("Subscript out of range");
    case ErrNo::TypeMismatch: return QStringLiteral("Type mismatch");
    case ErrNo::BadFileName: return QStringLiteral("Bad file name or number");
    case ErrNo::FileNotFound: return QStringLiteral("File not found");
    case ErrNo::DiskFull: return QStringLiteral("Disk full");
    case ErrNo::InputPastEnd: return QStringLiteral("Input past end of file");
    case ErrNo::PermissionDenied: return QStringLiteral("Permission denied");
    case ErrNo::PathFileAccess: return QStringLiteral("Path/File access error");
    case ErrNo::InvalidPropertyValue: return QStringLiteral("Invalid property value");
    case ErrNo::NotAPicture: return QStringLiteral("Invalid picture");
    case ErrNo::DeviceUnavailable: return QStringLiteral("Device unavailable");
    case ErrNo::PathNotFound: return QStringLiteral("Path not found");
    case ErrNo::InvalidPropertyArrayIndex: return QStringLiteral("Invalid property array index");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

// Several causes share one number: a missing file and a path that runs through something other
// than a folder both become 53. Values without a case, 0 included, become 75.
int ErrorNumberFromErrno(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR: return ErrNo::FileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return ErrNo::PermissionDenied;
    case ENAMETOOLONG: return ErrNo::BadFileName;
    case ENOMEM: return ErrNo::OutOfMemory;
    case ENOSPC:
    case EDQUOT: return ErrNo::DiskFull;
    default: return ErrNo::PathFileAccess;
    }
}
