// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/ProgressReport.h"

#include "platform/NativeNames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
// Turns a running count into progress text and hands it, as bytes, to the writer given at
// construction. Begin sets the name, total and start time that Update and End measure against, so
// it has to come first. Both build a ProgressFigures from the count and the caller's clock value,
// and the text functions derive share, rate and time left from it. In the bar style barLength_
// remembers what stands on the terminal row, so that a redraw or a separate line can wipe it.
constexpr auto BarInterval = std::chrono::milliseconds(200);
constexpr auto LogInterval = std::chrono::seconds(5);
constexpr int NarrowestBar = 10;

double Rate(const ProgressFigures& f) {
    // Zero stands for a rate not known yet; the callers test for it before dividing and show
    // dashes instead.
    return f.seconds > 0 && f.done > 0 ? f.done / f.seconds : 0;
}

QString RateText(const ProgressFigures& f) {
    const double rate = Rate(f);
    return rate > 0 ? QString::number(rate, 'f', rate < 10 ? 2 : 1) : QStringLiteral("--");
}

QString TimeLeftText(const ProgressFigures& f) {
    const double rate = Rate(f);
    // Assumes the average rate since Begin goes on: 50 of 200 after 10 seconds is 5 per second, so
    // 150 more take 0:30.
    return rate > 0 ? DurationText((f.total - f.done) / rate) : QStringLiteral("--:--");
}

int Percent(const ProgressFigures& f) {
    // The fraction is cut off, not rounded: 199 of 200 gives 99, so 100 appears only once the
    // count reaches the total.
    return f.total > 0 ? static_cast<int>(100.0 * std::clamp(f.done, 0, f.total) / f.total) : 0;
}
} // namespace

QString DurationText(double seconds) {
    // Rounding comes before the split into fields, so 59.6 becomes 60 and reads 1:00, not 0:60. A
    // negative time, as when more is done than the total, reads 0:00.
    const long long s = std::llround(std::max(seconds, 0.0));
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600)
            .arg(s / 60 % 60, 2, 10, QChar('0'))
            .arg(s % 60, 2, 10, QChar('0'));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QChar('0'));
}

QString ProgressBarText(const QString& what, const ProgressFigures& f, int columns) {
    if (f.total <= 0) return QStringLiteral("%1: %2  %3/s").arg(what).arg(f.done).arg(RateText(f));
    const QString figures =
        QStringLiteral(" %1/%2  %3/s  %4 left").arg(f.done).arg(f.total).arg(RateText(f), TimeLeftText(f));
    const QString head = QStringLiteral("%1 %2% ").arg(what).arg(Percent(f), 3);
    // One column stays free and two go to the brackets. With 80 columns, a head of 12 and figures
    // of 26 characters the bar gets 39, of which 50 of 200 fills 9.
    const int barWidth = columns - 1 - static_cast<int>(head.size() + figures.size()) - 2;
    // A line longer than the terminal would wrap, and the next redraw would start on its last row.
    if (barWidth < NarrowestBar) return (head.trimmed() + figures).left(std::max(columns - 1, 1));
    const int filled = barWidth * std::clamp(f.done, 0, f.total) / f.total;
    return head + '[' + QString(filled, '#') + QString(barWidth - filled, ' ') + ']' + figures;
}

QString ProgressLogText(const QString& what, const ProgressFigures& f) {
    if (f.total <= 0) return QStringLiteral("%1: %2, %3 per second").arg(what).arg(f.done).arg(RateText(f));
    return QStringLiteral("%1: %2 of %3 (%4%), %5 per second, %6 left")
        .arg(what)
        .arg(f.done)
        .arg(f.total)
        .arg(Percent(f))
        .arg(RateText(f), TimeLeftText(f));
}

ProgressReport::ProgressReport(ProgressStyle style, QString prefix, Writer write, int columns)
    : style_(style), prefix_(std::move(prefix)), write_(std::move(write)), columns_(columns) {}

void ProgressReport::Begin(const QString& what, int total, Clock::time_point now) {
    what_ = what;
    total_ = total;
    begun_ = now;
    // Counting from here means the first log line waits a full interval; a step shorter than that
    // logs only its End line.
    lastShown_ = now;
    if (style_ == ProgressStyle::Bar) DrawBar(0, now);
}

void ProgressReport::Update(int done, Clock::time_point now) {
    if (style_ == ProgressStyle::Bar && now - lastShown_ >= BarInterval) {
        DrawBar(done, now);
    } else if (style_ == ProgressStyle::Lines && now - lastShown_ >= LogInterval) {
        lastShown_ = now;
        Write(prefix_ + ProgressLogText(what_, Figures(done, now)) + '\n');
    }
}

void ProgressReport::End(int done, Clock::time_point now) {
    const ProgressFigures f = Figures(done, now);
    if (style_ == ProgressStyle::Bar) {
        // Drawn whatever the interval says, since the last Update may have been skipped and left
        // older figures on the row.
        DrawBar(done, now);
        Write(QStringLiteral("\n"));
        // The newline moved the cursor to a fresh row, so the next Line has nothing to wipe.
        barLength_ = 0;
    } else if (style_ == ProgressStyle::Lines) {
        const QString count =
            f.total > 0 ? QStringLiteral("%1 of %2").arg(f.done).arg(f.total) : QString::number(f.done);
        Write(prefix_ + QStringLiteral("%1: %2 in %3, %4 per second\n")
                            .arg(what_, count, DurationText(f.seconds), RateText(f)));
    }
}

void ProgressReport::Notice(const QString& text) {
    if (style_ != ProgressStyle::Silent) Line(text);
}

void ProgressReport::Problem(const QString& text) {
    Line(text);
}

void ProgressReport::Line(const QString& text) {
    QString line;
    // Back to the row's start, blanks over the bar, then back again for the text. Without a bar
    // the length is 0, which keeps these control characters out of a log.
    if (barLength_ > 0) line = '\r' + QString(barLength_, ' ') + '\r';
    barLength_ = 0;
    Write(line + prefix_ + text + '\n');
}

void ProgressReport::Write(const QString& text) {
    write_(NativeName(text));
}

void ProgressReport::DrawBar(int done, Clock::time_point now) {
    lastShown_ = now;
    const QString text = ProgressBarText(what_, Figures(done, now), columns_);
    // Spaces wipe what is left of a longer line before it.
    const int wipe = std::max(0, barLength_ - static_cast<int>(text.size()));
    Write('\r' + text + QString(wipe, ' '));
    // The padding counts too: after 79 characters, a text of 75 gets 4 spaces and the length stays
    // 79.
    barLength_ = static_cast<int>(text.size()) + wipe;
}

ProgressFigures ProgressReport::Figures(int done, Clock::time_point now) const {
    return {done, total_, std::chrono::duration<double>(now - begun_).count()};
}

ProgressStyle ProgressStyleForStandardError(bool quiet) {
    if (quiet) return ProgressStyle::Silent;
    return isatty(STDERR_FILENO) ? ProgressStyle::Bar : ProgressStyle::Lines;
}

int StandardErrorColumns() {
    winsize size{};
    // The call can succeed and still report a width of 0, which would cut the bar's line to a
    // single character.
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

void WriteToStandardError(const QByteArray& text) {
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    // The bar's text has no newline, so a buffered stream could hold it back without this.
    std::fflush(stderr);
}
