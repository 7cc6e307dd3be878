// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>

// The two ways the program reads numbers typed by the user.

// The locale-aware numeric test: blanks around the number, a sign, the locale's decimal and
// grouping separators and an exponent are accepted (the C locale's forms always are as well).
bool IsNumeric(const QString& text);
// The conversion that goes with IsNumeric. Raises error 13 (type mismatch) for text that is not numeric.
double ToDouble(const QString& text);
// The same test and conversion for a given locale instead of the system's (the C locale's forms are
// accepted as well); a number in both forms reads the locale's way.
bool IsNumeric(const QString& text, const QLocale& locale);
double ToDouble(const QString& text, const QLocale& locale);

// The leading-number reader: blanks skipped, digits with an optional sign, one decimal point
// (always a point) and an optional exponent; a leading &H or &O reads hexadecimal or octal digits.
// Reading stops at the first character that cannot continue the number; no number reads as 0.
// Spaces, tabs and line feeds are skipped wherever they stand, also between digits ("1 2" reads 12).
// The exponent letter may be E or D. A number too large for a double reads as plus or minus infinity.
double Val(const QString& text);

// Rounds to the nearest whole number, an exact half going to the even neighbour.
double RoundHalfEven(double value);
// Whole-number conversions with that rounding; raise error 6 (overflow) when out of range.
int32_t ToInt32(double value);
int16_t ToInt16(double value);
