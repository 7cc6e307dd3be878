// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchOptions.h"

#include "batch/CompressorNames.h"
#include "batch/EvenSizeNote.h"
#include "batch/OutputPath.h"
#include "marking/RangeReading.h"
#include "movie/FrameRate.h"
#include "movie/MovieFileType.h"
#include "platform/NativeNames.h"
#include "video/Compressors.h"
#include "video/FrameSizeFit.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <climits>

namespace {
// Registers the command-line options of a movie made without the window and turns their parsed
// values into BatchChoices. ReadBatchOptions runs the readers in a fixed order; each fills the
// shared choices and returns its first mistake as text, or an empty text. The order matters: the
// movie's type may replace the default compressor, the key-frame and data-rate checks depend on
// the compressor finally chosen, and the flicker report is compared with the movie path set before
// it.
const QString MakeMovie = QStringLiteral("make-movie");
const QString Fps = QStringLiteral("fps");
const QString Compressor = QStringLiteral("compressor");
const QString Quality = QStringLiteral("quality");
const QString Every = QStringLiteral("every");
const QString Range = QStringLiteral("range");
const QString Reverse = QStringLiteral("reverse");
const QString Size = QStringLiteral("size");
const QString SmoothFlicker = QStringLiteral("smooth-flicker");
const QString NoCheck = QStringLiteral("no-check");
const QString Overwrite = QStringLiteral("overwrite");
const QString Quiet = QStringLiteral("quiet");

// The compression dialog's key-frame interval and data rate, with its ranges.
const QString KeyFrameEvery = QStringLiteral("keyframe-every");
const QString DataRate = QStringLiteral("data-rate");
constexpr int MaxKeyFrameEvery = 9999;
constexpr int BytesPerKilobyte = 1024;
// The largest value whose product with 1024 still fits an int32_t: 2147483647 / 1024 gives
// 2097151, and 2097151 * 1024 is 2147482624.
constexpr int MaxKilobytesPerSecond = INT32_MAX / BytesPerKilobyte;

// Matching, the error text and the help all take their names from here, so the sizes accepted and
// the sizes listed stay the same.
QString BoxName(FrameSizeFit fit) {
    const vfw::FrameSize box = vfw::FitBox(fit);
    return QStringLiteral("%1x%2").arg(box.width).arg(box.height);
}

// The compression dialog's frame sizes, by their boxes: "1920x1080".
std::optional<FrameSizeFit> FrameSizeNamed(const QString& text) {
    // Only the scaling fits can be named. Keeping the pictures' own size has no name here; it is
    // what leaving out --size means.
    for (FrameSizeFit fit : vfw::ScalingFits())
        if (text.compare(BoxName(fit), Qt::CaseInsensitive) == 0) return fit;
    return std::nullopt;
}

QString FrameSizeNames() {
    QStringList names;
    for (FrameSizeFit fit : vfw::ScalingFits())
        names << BoxName(fit);
    return names.join(QStringLiteral(", "));
}

QString Quoted(const QString& text) {
    return '\'' + text + '\'';
}

// For --every 0 this gives: --every '0': a whole number from 1 to 100. The value is quoted as
// typed, so that an empty one still shows.
QString ValueMistake(const QString& option, const QString& value, const QString& problem) {
    return QStringLiteral("--%1 %2: %3").arg(option, Quoted(value), problem);
}

// A whole number in plain decimal digits from `low` to `high`; empty otherwise.
std::optional<int> WholeNumberIn(const QString& text, int low, int high) {
    // At most nine digits, so toInt cannot overflow: 999999999 is below the largest int. A sign, a
    // decimal point or an empty text does not match; leading zeros do, so 007 reads as 7.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch()) return std::nullopt;
    const int n = text.toInt();
    if (n < low || n > high) return std::nullopt;
    return n;
}

// Reads the options that take a value into `c`; the first mistake, or empty.
QString ReadValues(const QCommandLineParser& parser, BatchChoices& c) {
    // Here and below, an option that was not given leaves the default in `c` untouched, 15 frames
    // a second in this case. The first mistake returns at once, so later options are not looked
    // at.
    if (parser.isSet(Fps)) {
        const QString text = parser.value(Fps);
        const FrameRateReading rate = ReadFrameRate(text);
        if (rate.fault != FrameRateFault::None)
            return ValueMistake(Fps, text, FrameRateFaultMessage(rate.fault));
        c.framesPerSecond = rate.framesPerSecond;
    }
    if (parser.isSet(Compressor)) {
        const QString name = parser.value(Compressor);
        const std::optional<uint32_t> handler = CompressorNamed(name);
        // Two mistakes are told apart: a name that stands for no compressor, and a known one that
        // this build cannot write. Both messages list what the build has.
        const QStringList available = AvailableCompressorNames();
        if (!handler)
            return ValueMistake(Compressor, name,
                                QStringLiteral("no such compressor; there are %1").arg(available.join(", ")));
        if (!available.contains(name, Qt::CaseInsensitive))
            return ValueMistake(
                Compressor, name,
                QStringLiteral("this build cannot write it; it can write %1").arg(available.join(", ")));
        c.compression.fccHandler = *handler;
    }
    if (parser.isSet(Quality)) {
        const QString text = parser.value(Quality);
        // The dialog's scale is a hundred times finer, so 75 is stored as 7500, and the limit of
        // 100 keeps the result within 10000.
        const std::optional<int> quality = WholeNumberIn(text, 0, 100);
        if (!quality) return ValueMistake(Quality, text, QStringLiteral("a whole number from 0 to 100"));
        // The dialog's quality runs from 0 to 10000 in steps of 100.
        c.compression.quality = *quality * 100;
    }
    if (parser.isSet(Every)) {
        const QString text = parser.value(Every);
        // Unlike the window's box, which reads the leading number of what is typed: a script's
        // "15abc" or "1,5" is a mistake to be told, not a step of 15 or 1.
        const std::optional<int> step = WholeNumberIn(text, 1, 100);
        if (!step) return ValueMistake(Every, text, QStringLiteral("a whole number from 1 to 100"));
        // The check above holds the step to 100, so narrowing it to int16_t loses nothing.
        c.everyNth = static_cast<int16_t>(*step);
    }
    if (parser.isSet(Range)) {
        const QString text = parser.value(Range);
        const RangeReading range = ReadRange(text);
        // An empty range gets a message with an example of the form. Whether the range ends within
        // the folder's pictures cannot be told here; that is checked once the folder has been
        // listed.
        if (range.fault == RangeFault::Empty)
            return ValueMistake(Range, text, QStringLiteral("two picture numbers such as 1-10"));
        if (range.fault != RangeFault::None) return ValueMistake(Range, text, RangeFaultMessage(range.fault));
        c.range = PictureRange{range.first, range.last};
    }
    if (parser.isSet(Size)) {
        const QString text = parser.value(Size);
        const std::optional<FrameSizeFit> fit = FrameSizeNamed(text);
        if (!fit) return ValueMistake(Size, text, QStringLiteral("the frame sizes are ") + FrameSizeNames());
        c.compression.frameSize = *fit;
    }
    return {};
}

// The names of the compressors of this build that offer a choice, as `offered` picks it.
QString CompressorsOffering(bool (*offered)(const vfw::Compressor&)) {
    QStringList names;
    // A compressor without a command-line name is passed over, since the user could not ask for
    // it.
    for (const vfw::Compressor& compressor : vfw::AvailableCompressors())
        if (offered(compressor) && !CompressorName(compressor.Handler).isEmpty())
            names << CompressorName(compressor.Handler);
    // The last name is split off so that the list reads as a phrase: three names give "a, b and
    // c", a single name stands alone, and no names give an empty text.
    const QString last = names.isEmpty() ? QString() : names.takeLast();
    return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

bool OffersKeyFrames(const vfw::Compressor& compressor) {
    return !compressor.IntraOnly;
}

bool OffersDataRate(const vfw::Compressor& compressor) {
    return compressor.HasDataRate;
}

// --keyframe-every and --data-rate into `c`, once the compressor is known; the first mistake, or
// empty. The dialog leaves the two boxes off for a compressor without them; asked for on the
// command line, they are refused rather than passed over.
QString ReadKeyFramesAndDataRate(const QCommandLineParser& parser, BatchChoices& c) {
    // A null compressor is treated below like one that offers neither choice, so both options are
    // then refused.
    const vfw::Compressor* compressor = vfw::FindCompressor(c.compression.fccHandler);
    const QString name = CompressorName(c.compression.fccHandler);
    if (parser.isSet(KeyFrameEvery)) {
        const QString text = parser.value(KeyFrameEvery);
        // The number is checked before the compressor, so a malformed interval is told first even
        // where no interval could be used.
        const std::optional<int> every = WholeNumberIn(text, 1, MaxKeyFrameEvery);
        if (!every)
            return ValueMistake(KeyFrameEvery, text,
                                QStringLiteral("a whole number of frames from 1 to %1").arg(MaxKeyFrameEvery));
        if (compressor == nullptr || !OffersKeyFrames(*compressor))
            return ValueMistake(KeyFrameEvery, text,
                                QStringLiteral("%1 makes every frame a key frame; %2 take an interval")
                                    .arg(name, CompressorsOffering(OffersKeyFrames)));
        // The switch and its value are set together; without the option, both keep the defaults of
        // the choice.
        c.compression.useKeyFrameEvery = true;
        c.compression.keyFrameEvery = *every;
    }
    if (parser.isSet(DataRate)) {
        const QString text = parser.value(DataRate);
        const std::optional<int> kilobytes = WholeNumberIn(text, 1, MaxKilobytesPerSecond);
        if (!kilobytes)
            return ValueMistake(DataRate, text,
                                QStringLiteral("a whole number of KB a second from 1 to %1").arg(MaxKilobytesPerSecond));
        if (compressor == nullptr || !OffersDataRate(*compressor))
            return ValueMistake(DataRate, text,
                                QStringLiteral("%1 has no data rate; %2 take one")
                                    .arg(name, CompressorsOffering(OffersDataRate)));
        c.compression.useDataRate = true;
        // Cannot overflow, because the value was held to MaxKilobytesPerSecond. A rate of 500
        // becomes 512000 bytes a second.
        c.compression.bytesPerSecond = *kilobytes * BytesPerKilobyte;
    }
    return {};
}

// --flicker-report FILE.csv: the record of flicker smoothing, frame by frame.
const QString FlickerReport = QStringLiteral("flicker-report");

QCommandLineOption FlickerReportOption() {
    return {FlickerReport,
            QStringLiteral("With --smooth-flicker, writes <file.csv>: one line a frame with the picture, its "
                           "brightness as measured, the brightness smoothing takes it to, the gain and "
                           "whether it was an outlier. Replaced only with --overwrite; exit status 4 when "
                           "it cannot be written (the movie is complete then)."),
            QStringLiteral("file.csv")};
}

// Relies on smoothFlicker, overwrite and outputPath being set in `c` already, so it has to run
// after the movie's path is settled.
QString ReadFlickerReport(const QCommandLineParser& parser, const QDir& work, BatchChoices& c) {
    if (!parser.isSet(FlickerReport)) return {};
    const QString text = parser.value(FlickerReport);
    if (!c.compression.smoothFlicker) return QStringLiteral("--flicker-report needs --smooth-flicker");
    if (text.isEmpty()) return QStringLiteral("--flicker-report needs the name of the report file");
    // A relative name counts from the working folder given by the caller. Cleaning drops "." and
    // ".." parts, as was done for the movie's path, so that ./a.avi and a.avi compare equal in the
    // next check.
    c.flickerReport = QDir::cleanPath(work.absoluteFilePath(text));
    if (c.flickerReport == c.outputPath)
        return ValueMistake(FlickerReport, text, QStringLiteral("is the movie file"));
    // The report follows the same --overwrite switch as the movie; there is no separate one.
    if (const QString p = OutputPathProblem(c.flickerReport, c.overwrite, QStringLiteral("report"));
        !p.isEmpty())
        return ValueMistake(FlickerReport, text, p);
    return {};
}

// The movie's type, from its name's ending; for an MP4 movie the compressor it can hold, H.264
// unless another was asked for. The first mistake, or empty.
QString ReadMovieType(const QCommandLineParser& parser, const QString& typed, BatchChoices& c) {
    const std::optional<vfw::MovieContainer> container = ContainerOfName(typed);
    if (!container) return Quoted(typed) + QStringLiteral(": the movie's name must end in .avi or .mp4");
    c.container = *container;
    // An AVI movie keeps the compressor already in `c`, whether asked for or the default; only MP4
    // narrows the choice.
    if (c.container != vfw::MovieContainer::Mp4) return {};
    if (parser.isSet(Compressor)) {
        // A compressor the user named is refused when it does not fit, not quietly replaced by one
        // that does.
        if (!vfw::ContainerTakes(c.container, c.compression.fccHandler))
            return ValueMistake(Compressor, parser.value(Compressor), QStringLiteral("an MP4 movie holds h264 or mpeg4"));
        return {};
    }
    const QStringList available = AvailableCompressorNames();
    // The order of the names is the order of preference: mpeg4 is taken only when the build has no
    // h264.
    for (const char* name : {"h264", "mpeg4"}) {
        if (!available.contains(QLatin1String(name))) continue;
        // Replaces the mjpeg default that ReadBatchOptions put in before the type was known. The
        // dereference relies on CompressorNamed knowing both names of the loop.
        c.compression.fccHandler = *CompressorNamed(QLatin1String(name));
        return {};
    }
    return Quoted(typed) + QStringLiteral(": this build has neither h264 nor mpeg4 for an MP4 movie");
}

// --order name|time: the list in name order (the default) or in the order the pictures were taken.
const QString Order = QStringLiteral("order");

QString ReadOrder(const QCommandLineParser& parser, BatchChoices& c) {
    if (!parser.isSet(Order)) return {};
    const QString text = parser.value(Order);
    // Only "time" has to change anything, since name order is the default of BatchChoices; "name"
    // is accepted in any case and leaves the flag false.
    if (text.compare(QStringLiteral("time"), Qt::CaseInsensitive) == 0)
        c.byCaptureTime = true;
    else if (text.compare(QStringLiteral("name"), Qt::CaseInsensitive) != 0)
        return ValueMistake(Order, text, QStringLiteral("the orders are name and time"));
    return {};
}

// The tests run from the most basic cause to the finest, so a missing folder is not reported as
// one that cannot be opened. The caller puts the typed name in front of the text.
QString FolderProblem(const QString& folder) {
    const FileKind kind = KindAt(folder);
    if (kind == FileKind::Missing) return QStringLiteral("no such folder");
    if (kind != FileKind::Folder) return QStringLiteral("not a folder");
    if (!MayOpenFolder(folder)) return QStringLiteral("the folder cannot be opened");
    return {};
}
} // namespace

// Must run before the parser processes the arguments, since it recognises only options it has been
// given. The compressor and size lists in the help come from the same functions as the error
// messages, so they match what this build accepts.
void AddBatchOptions(QCommandLineParser& parser) {
    const QString compressors = AvailableCompressorNames().join(", ");
    parser.addOptions({
        {MakeMovie,
         QStringLiteral("Makes the movie <movie> from the pictures of <folder> without the window, "
                        "an AVI file when its name ends in .avi, an MP4 file when it ends in .mp4 "
                        "(in any case), then ends: exit status 0 when the movie is complete, 2 for a mistake on the "
                        "command line, 3 when the folder has no pictures, 4 when the movie could not "
                        "be written, 130, 143 or 129 when stopped by Ctrl-C, SIGTERM or SIGHUP (the "
                        "movie then holds the frames written so far)."),
         QStringLiteral("movie")},
        {Fps, QStringLiteral("Frames per second, 1 to 30, rounded to a whole number (default 15)."),
         QStringLiteral("n")},
        {Compressor,
         QStringLiteral("The compressor: %1 (default mjpeg; for an MP4 movie h264 or mpeg4, default h264). %2")
             .arg(compressors, EvenSizeHelp())
             .trimmed(),
         QStringLiteral("name")},
        {Quality, QStringLiteral("Quality from 0 to 100 for the compressors that have one (default 75)."),
         QStringLiteral("q")},
        {Every, QStringLiteral("Only every Nth picture: pictures 1, N+1, 2N+1 and so on, N from 1 to 100."),
         QStringLiteral("n")},
        {Range,
         QStringLiteral("Only pictures A to B, counted from 1 in the list's order. With --every, the "
                        "pictures of the range that every Nth keeps."),
         QStringLiteral("A-B")},
        {Reverse, QStringLiteral("Backwards, from the last picture to the first.")},
        {Size,
         QStringLiteral("Frames scaled down to fit within W x H, one of the compression dialog's frame "
                        "sizes: %1 (default: the pictures' own size).")
             .arg(FrameSizeNames()),
         QStringLiteral("WxH")},
        {SmoothFlicker, QStringLiteral("Smooth flicker, as the compression dialog's choice.")},
        {NoCheck, QStringLiteral("Lists the pictures without decoding them first: faster, and a picture that "
                                 "does not decode repeats the frame before it.")},
        {Overwrite, QStringLiteral("Replaces <movie> when it exists.")},
        {Quiet, QStringLiteral("No progress on standard error, only problems.")},
    });
    // Each arg call fills the lowest-numbered marker still left, so the limit has to come before
    // the compressor names.
    parser.addOptions({
        {KeyFrameEvery,
         QStringLiteral("A key frame at least every N frames, 1 to %1, as the compression dialog's Key "
                        "Frame Every, for %2 (default: every two seconds of movie, at least 12 frames "
                        "apart).")
             .arg(MaxKeyFrameEvery)
             .arg(CompressorsOffering(OffersKeyFrames)),
         QStringLiteral("n")},
        {DataRate,
         QStringLiteral("At most KBPS kilobytes (of 1024 bytes) a second of movie, 1 to %1, as the "
                        "compression dialog's Data Rate, for %2: the compressor lowers the quality where "
                        "the movie would take more (default: no limit).")
             .arg(MaxKilobytesPerSecond)
             .arg(CompressorsOffering(OffersDataRate)),
         QStringLiteral("kbps")},
    });
    parser.addOption(FlickerReportOption());
    parser.addOption(
        {Order,
         QStringLiteral("The order of the frames: name (the default, the folder's natural name "
                        "order) or time (the order the pictures were taken, by their EXIF capture "
                        "time; pictures without one follow in name order). --range, --every and "
                        "--reverse count in this order."),
         QStringLiteral("name|time")});
}

// Looks through the raw arguments, without a parser. It starts at 1 to pass over the program's
// name.
bool AsksForMovie(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // What follows "--" is a plain argument, so a folder called --make-movie after it does not
        // ask for a movie.
        if (a == QStringLiteral("--")) return false;
        // The bare option and the form with "=" both count; the "=" in the prefix keeps a longer
        // name such as --make-movies from matching.
        if (a == QStringLiteral("--make-movie") || a.startsWith(QStringLiteral("--make-movie="))) return true;
    }
    return false;
}

// Returns the first option set in the order of this list, not as typed: --quiet --fps 10 gives
// --fps. A new movie option has to be added here as well, or its use without --make-movie goes
// unnoticed by this check.
QString MovieOptionWithoutMovie(const QCommandLineParser& parser) {
    for (const QString& name : {Fps, Compressor, Quality, Every, Range, Reverse, Size, SmoothFlicker, NoCheck,
                                Overwrite, Quiet, FlickerReport, Order, KeyFrameEvery, DataRate})
        if (parser.isSet(name)) return QStringLiteral("--") + name;
    return {};
}

BatchReading ReadBatchOptions(const QCommandLineParser& parser, const QString& workingFolder) {
    BatchReading r;
    BatchChoices& c = r.choices;
    // Returns a copy of `r`, so the choices read up to the mistake go back with it. They are
    // complete only when the mistake is empty.
    auto mistake = [&r](const QString& text) {
        r.mistake = text;
        return r;
    };
    // Set before ReadValues, which replaces it only when --compressor was given. ReadMovieType may
    // change it later for an MP4 movie.
    c.compression.fccHandler = *CompressorNamed(QStringLiteral("mjpeg"));
    // Switches without a value cannot be mistaken, so they are read first; the path checks below
    // need overwrite, and the flicker report needs smoothFlicker.
    c.reverse = parser.isSet(Reverse);
    c.compression.smoothFlicker = parser.isSet(SmoothFlicker);
    c.validate = !parser.isSet(NoCheck);
    c.overwrite = parser.isSet(Overwrite);
    c.quiet = parser.isSet(Quiet);
    if (const QString m = ReadValues(parser, c); !m.isEmpty()) return mistake(m);
    if (const QString m = ReadOrder(parser, c); !m.isEmpty()) return mistake(m);

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) return mistake(QStringLiteral("--make-movie needs the folder of the pictures"));
    if (positional.size() > 1) return mistake(QStringLiteral("Only one folder can be named."));
    const QDir work(workingFolder);
    const QString folder = QDir::cleanPath(work.absoluteFilePath(positional[0]));
    // An empty name would resolve to the working folder itself and pass as a real folder, so it is
    // refused before FolderProblem looks at the path.
    if (positional[0].isEmpty()) return mistake(QStringLiteral("'': no such folder"));
    // The absolute path is tested, but the message shows the name as the user typed it.
    if (const QString p = FolderProblem(folder); !p.isEmpty())
        return mistake(Quoted(positional[0]) + ": " + p);
    c.folder = folder;

    const QString out = parser.value(MakeMovie);
    if (out.isEmpty()) return mistake(QStringLiteral("--make-movie needs the name of the movie file"));
    c.outputPath = QDir::cleanPath(work.absoluteFilePath(out));
    if (const QString p = OutputPathProblem(c.outputPath, c.overwrite); !p.isEmpty())
        return mistake(Quoted(out) + ": " + p);
    if (const QString m = ReadMovieType(parser, out, c); !m.isEmpty()) return mistake(m);
    // Once the movie's type has settled the compressor.
    if (const QString m = ReadKeyFramesAndDataRate(parser, c); !m.isEmpty()) return mistake(m);
    // Comes last because it compares the report's path with c.outputPath, set above.
    if (const QString m = ReadFlickerReport(parser, work, c); !m.isEmpty()) return mistake(m);
    return r;
}
