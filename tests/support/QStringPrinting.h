// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Included in every test file (see tests/CMakeLists.txt): GoogleTest prints a QString through this
// everywhere, so failure messages read as text and every file agrees on the printer.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
