// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>

// How far a long step of a movie made from the command line has come, told on standard error:
// a bar redrawn in place on a terminal, a plain line every few seconds for a log, or nothing.
enum class ProgressStyle { Bar, Lines, Silent };

struct ProgressFigures {
    int done = 0;
    int total = 0; // 0: not known in advance
    double seconds = 0;
};

// The bar's line: share done, count, rate and time left, at most `columns` - 1 characters.
QString ProgressBarText(const QString& what, const ProgressFigures& figures, int columns);
// A plain line for a log.
QString ProgressLogText(const QString& what, const ProgressFigures& figures);
// "0:07", "12:30", "1:02:03".
QString DurationText(double seconds);

class ProgressReport {
public:
    using Clock = std::chrono::steady_clock;
    using Writer = std::function<void(const QByteArray&)>;

    // Lines begin with `prefix` ("flickbrook: "); `columns` is the terminal's width.
    ProgressReport(ProgressStyle style, QString prefix, Writer write, int columns = 80);

    // A step begins: `what` is counted ("frames"), `total` of them (0 when not known).
    void Begin(const QString& what, int total, Clock::time_point now);
    // Reported only when a redraw or a log line is due.
    void Update(int done, Clock::time_point now);
    // The step's last figures; the bar's line is ended.
    void End(int done, Clock::time_point now);
    // A line of its own; a bar under way is cleared first and comes back with the next figures.
    // A notice is left out when quiet, a problem never is.
    void Notice(const QString& text);
    void Problem(const QString& text);

private:
    void Write(const QString& text);
    void Line(const QString& text);
    void DrawBar(int done, Clock::time_point now);
    ProgressFigures Figures(int done, Clock::time_point now) const;

    ProgressStyle style_;
    QString prefix_;
    Writer write_;
    int columns_;
    QString what_;
    int total_ = 0;
    Clock::time_point begun_{};
    Clock::time_point lastShown_{};
    int barLength_ = 0; // characters of the bar's line on the terminal now; 0 when none is shown
};

// The style for standard error as it is now: a bar on a terminal, lines otherwise, nothing when quiet.
ProgressStyle ProgressStyleForStandardError(bool quiet);
// The terminal's width, 80 when it cannot be told.
int StandardErrorColumns();
// Writes to standard error at once.
void WriteToStandardError(const QByteArray& text);
