#include "window/fMain.h"

#include "platform/NumberReading.h"
#include "window/CheckList.h"

#include <limits>

namespace {
const QString FormatHint = QStringLiteral(", the correct format is something like 1-10");

// Only blanks are trimmed, tabs and the like stay part of the text.
QString TrimSpaces(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    return text.mid(begin, end - begin);
}

// A numeric part rounded to a whole number. Kept as a double so that a number too large for a 32-bit
// whole number can be refused by its own message instead of failing in the conversion.
double WholeNumber(const QString& part) {
    return RoundHalfEven(ToDouble(part));
}

bool FitsWholeNumber(double n) {
    return n <= std::numeric_limits<int32_t>::max();
}
} // namespace

void fMain::cmdMarkRange_Click() {
    // Each fault is reported by its own message and ends the command with every mark as it was.
    auto fault = [this](const QString& text) { MsgBox(text + FormatHint); };

    const int count = lstDIBList->ListCount();
    RangeText = Services().inputBox.Ask(QStringLiteral("Give in a range of pictures (like 255-300)"),
                                        QStringLiteral("Range marking"), QStringLiteral("1-%1").arg(count));
    if (RangeText.isEmpty()) return;
    if (!RangeText.contains('-')) {
        MsgBox(QStringLiteral("Incorrect format for range entered"));
        return;
    }
    RangeText = TrimSpaces(RangeText);
    RangeParts = RangeText.split('-');
    if (RangeParts.size() >= 3) return fault(QStringLiteral("Too many arguments specified for range"));
    const QString first = TrimSpaces(RangeParts[0]);
    const QString second = TrimSpaces(RangeParts[1]);
    if (first.isEmpty()) return fault(QStringLiteral("Argument 1 is empty"));
    if (second.isEmpty()) return fault(QStringLiteral("Argument 2 is empty"));
    if (!IsNumeric(first)) return fault(QStringLiteral("Argument 1 is not numeric"));
    if (!IsNumeric(second)) return fault(QStringLiteral("Argument 2 is not numeric"));

    // A number too large for a 32-bit whole number names no picture: it gets its own message where
    // its conversion would fail. Very negative numbers are caught by the checks that follow.
    const double a = WholeNumber(first);
    if (!FitsWholeNumber(a)) return fault(QStringLiteral("Argument 1 is too large a number"));
    if (a < 1) return fault(QStringLiteral("Argument 1 must be greater then 0"));
    const double b = WholeNumber(second);
    if (!FitsWholeNumber(b)) return fault(QStringLiteral("Argument 2 is too large a number"));
    if (b < a) return fault(QStringLiteral("Argument 2 is less then argument 1"));
    if (b > lstDIBList->ListCount())
        return fault(QStringLiteral("Argument 2 is greater then the number of pictures in the listbox"));

    const bool mark = MsgBox(QStringLiteral("Choose Yes to Mark, choose No to Unmark"), MsgButtons::YesNo) ==
                      MsgAnswer::Yes;
    for (FrameIndex = ToInt32(a) - 1; FrameIndex <= ToInt32(b) - 1; ++FrameIndex)
        lstDIBList->SetSelected(static_cast<int16_t>(FrameIndex), mark);
}
