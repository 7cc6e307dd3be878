// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NumberReading.h"

#include "platform/RuntimeError.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <optional>
#include <string>

namespace {

// strtod follows the process locale, which Qt sets from the environment; number texts built here
// always use the point.
double ParseCNumber(const std::string& text) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return strtod_l(text.c_str(), nullptr, cLocale);
}

// Gives -1 for anything that is not a digit in this radix, so '8' is refused for octal. The null
// character that the cursor gives at its end is refused too, which is what ends the loop in
// ReadPrefixedDigits.
int DigitValue(QChar c, int radix) {
    const char16_t u = c.unicode();
    int value = -1;
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (u >= u'a' && u <= u'f')
        value = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        value = u - u'A' + 10;
    return value < radix ? value : -1;
}

bool IsAsciiDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// "&H1F" or "&O17" standing alone (after trimming): the whole text must be the prefixed number.
std::optional<double> PrefixedNumber(const QString& trimmed) {
    if (trimmed.size() < 3 || trimmed[0] != u'&') return std::nullopt;
    const QChar kind = trimmed[1].toUpper();
    const int radix = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
    if (radix == 0) return std::nullopt;
    double value = 0;
    for (qsizetype i = 2; i < trimmed.size(); ++i) {
        const int digit = DigitValue(trimmed[i], radix);
        if (digit < 0) return std::nullopt;
        // For "&H1F" the value is 1, then 1 * 16 + 15 = 31. Summing in a double means that
        // "&HFFFF" is 65535 and never wraps to a negative number.
        value = value * radix + digit;
    }
    return value;
}

std::optional<double> ReadNumeric(const QString& text, const QLocale& locale) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    if (auto prefixed = PrefixedNumber(trimmed)) return prefixed;
    // Qt also reads "inf" and "nan"; a number the user typed has at least one digit.
    bool hasDigit = false;
    for (QChar c : trimmed)
        hasDigit = hasDigit || c.isDigit();
    if (!hasDigit) return std::nullopt;
    bool ok = false;
    // The given locale comes first because a text can be valid in both: with a German locale
    // "1.234" is 1234, and only text which that locale refuses is tried in the C form.
    double value = locale.toDouble(trimmed, &ok);
    if (ok && std::isfinite(value)) return value;
    value = QLocale::c().toDouble(trimmed, &ok);
    if (ok && std::isfinite(value)) return value;
    return std::nullopt;
}

// Walks a text the way the leading-number reader sees it: blanks are invisible.
class BlankSkippingCursor {
public:
    // Keeps a reference, so the text must outlive the cursor. Skipping here and after every step
    // keeps the position on a non-blank character or at the end.
    explicit BlankSkippingCursor(const QString& text) : text_(text) { SkipBlanks(); }
    bool AtEnd() const { return pos_ >= text_.size(); }
    // The null character stands for the end. It is no digit, sign, point or letter, so callers
    // need no end test of their own.
    QChar Peek() const { return AtEnd() ? QChar() : text_[pos_]; }
    void Advance() {
        ++pos_;
        SkipBlanks();
    }

private:
    void SkipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == u' ' || text_[pos_] == u'\t' || text_[pos_] == u'\n'))
            ++pos_;
    }
    const QString& text_;
    qsizetype pos_ = 0;
};

double ReadPrefixedDigits(BlankSkippingCursor& cursor, int radix) {
    double value = 0;
    for (int digit; (digit = DigitValue(cursor.Peek(), radix)) >= 0; cursor.Advance())
        value = value * radix + digit;
    return value;
}

// Appends the run of decimal digits at the cursor; tells whether there was at least one.
bool AppendDigits(BlankSkippingCursor& cursor, std::string& number) {
    bool any = false;
    // Only ASCII digits reach the cast, so it loses nothing.
    for (; IsAsciiDigit(cursor.Peek()); cursor.Advance(), any = true)
        number += static_cast<char>(cursor.Peek().unicode());
    return any;
}

void AppendSign(BlankSkippingCursor& cursor, std::string& number) {
    // Takes one sign at most: in "--1" the second minus stays, no digits follow the first, and Val
    // gives 0.
    if (cursor.Peek() != u'-' && cursor.Peek() != u'+') return;
    number += static_cast<char>(cursor.Peek().unicode());
    cursor.Advance();
}

} // namespace

bool IsNumeric(const QString& text, const QLocale& locale) {
    return ReadNumeric(text, locale).has_value();
}

double ToDouble(const QString& text, const QLocale& locale) {
    // Test and conversion share ReadNumeric, so a text that IsNumeric accepts converts here under
    // the same locale.
    if (auto value = ReadNumeric(text, locale)) return *value;
    Raise(ErrNo::TypeMismatch);
}

bool IsNumeric(const QString& text) {
    return IsNumeric(text, QLocale::system());
}

double ToDouble(const QString& text) {
    return ToDouble(text, QLocale::system());
}

double Val(const QString& text) {
    BlankSkippingCursor cursor(text);
    // The prefix is looked for before any sign, so "-&H1F" is not hexadecimal: the minus is taken,
    // no digit follows and the result is 0.
    if (cursor.Peek() == u'&') {
        cursor.Advance();
        const QChar kind = cursor.Peek().toUpper();
        if (kind != u'H' && kind != u'O') return 0;
        cursor.Advance();
        return ReadPrefixedDigits(cursor, kind == u'H' ? 16 : 8);
    }

    std::string number;
    AppendSign(cursor, number);
    bool hasDigits = AppendDigits(cursor, number);
    if (cursor.Peek() == u'.') {
        number += '.';
        cursor.Advance();
        // AppendDigits must stand on the left. With hasDigits first, the || would skip the call
        // for "12.5" and the fraction would be lost.
        hasDigits = AppendDigits(cursor, number) || hasDigits;
    }
    if (!hasDigits) return 0;

    const QChar letter = cursor.Peek().toUpper();
    if (letter == u'E' || letter == u'D') {
        cursor.Advance();
        // Collected apart from the number, so a letter without digits after it adds nothing. D
        // becomes e because strtod does not know it: "1.5D3" is passed on as "1.5e3", which is
        // 1500.
        std::string exponent = "e";
        AppendSign(cursor, exponent);
        // "1e" or "1e+" end the number before the letter.
        if (AppendDigits(cursor, exponent)) number += exponent;
    }
    return ParseCNumber(number);
}

double RoundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    // Rounding down gives a fraction from 0 up to 1 for negative values as well: -2.5 gives -3 and
    // 0.5, and as -3 is odd the result is -2. For 2.5 the lower neighbour 2 is even and stays.
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction < 0.5) return below;
    if (fraction > 0.5) return below + 1;
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

namespace {
template <typename Int> Int ToWhole(double value) {
    // The range is tested after rounding. For int16_t, 32767.5 goes to 32768 and overflows, while
    // -32768.5 goes to -32768 and still fits.
    const double rounded = RoundHalfEven(value);
    // Written so that NaN fails the test as well.
    if (!(rounded >= static_cast<double>(std::numeric_limits<Int>::min()) &&
          rounded <= static_cast<double>(std::numeric_limits<Int>::max())))
        Raise(ErrNo::Overflow);
    // Converting a double outside the range of Int is undefined, so the test above has to come
    // first.
    return static_cast<Int>(rounded);
}
} // namespace

int32_t ToInt32(double value) {
    return ToWhole<int32_t>(value);
}

int16_t ToInt16(double value) {
    return ToWhole<int16_t>(value);
}
