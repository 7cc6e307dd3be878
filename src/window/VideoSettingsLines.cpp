// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/VideoSettingsLines.h"

#include "video/AviRecords.h"
#include "video/Compressors.h"
#include "video/FrameSizeFit.h"
#include "video/SaveOptionsChoice.h"
#include "window/SettingsLines.h"

#include <QStringList>
#include <limits>

namespace {

// Turns a compression choice into "Video." lines and back. ReadVideoSettingsLine takes a line
// apart with NamedSettingOf, finds the setting by name and has a helper check the value before
// SetIf stores it. VideoSettingsLinesOf goes the other way and writes just what differs from
// DefaultVideoChoice. A reader must therefore start from those same defaults, since a missing line
// stands for the default value.
const QString Prefix = QStringLiteral("Video.");
const QString CompressorName = QStringLiteral("Compressor");
const QString QualityName = QStringLiteral("Quality");
const QString KeyFrameEveryName = QStringLiteral("KeyFrameEvery");
const QString KeyFrameEveryOnName = QStringLiteral("KeyFrameEveryOn");
const QString BytesPerSecondName = QStringLiteral("BytesPerSecond");
const QString BytesPerSecondOnName = QStringLiteral("BytesPerSecondOn");
const QString FrameSizeName = QStringLiteral("FrameSize");
const QString SmoothFlickerName = QStringLiteral("SmoothFlicker");
const QString SameSize = QStringLiteral("same");

constexpr int32_t MaxQuality = 10000;

// A plain decimal number within the range, nothing else (no sign, blank or separator inside).
std::optional<int32_t> WholeNumber(const QString& text, int32_t lowest, int32_t highest) {
    // Ten digits are as many as the largest int32_t, 2147483647, has. Even 9999999999 fits a
    // qlonglong, so the conversion below cannot overflow and the range check sees the true value.
    // Leading zeros count towards the ten.
    if (text.isEmpty() || text.size() > 10) return std::nullopt;
    // Checked by hand because toLongLong would also take a sign and surrounding blanks.
    for (const QChar c : text)
        if (c < '0' || c > '9') return std::nullopt;
    const qlonglong value = text.toLongLong();
    if (value < lowest || value > highest) return std::nullopt;
    return static_cast<int32_t>(value);
}

std::optional<bool> OnOrOff(const QString& text) {
    if (text == QStringLiteral("1")) return true;
    if (text == QStringLiteral("0")) return false;
    return std::nullopt;
}

// The four characters of a compressor's code; trailing blanks left off, so "DIB " reads "DIB".
QString FourCCText(uint32_t code) {
    QString text;
    // The lowest byte is the first character: 0x20424944 gives 'D', 'I', 'B' and a blank, which is
    // then trimmed off.
    for (int i = 0; i < 4; ++i)
        text += QChar(static_cast<char16_t>((code >> (8 * i)) & 0xFF));
    while (text.endsWith(' '))
        text.chop(1);
    return text;
}

// A compressor the library offers, by its code as FourCCText writes it.
std::optional<uint32_t> CompressorOfText(const QString& text) {
    if (text.isEmpty() || text.size() > 4) return std::nullopt;
    uint32_t code = 0;
    for (int i = 0; i < 4; ++i) {
        // Puts back the trailing blanks that FourCCText left off, so "DIB" gives the code of "DIB
        // " again.
        const char16_t c = i < text.size() ? text[i].unicode() : u' ';
        // Printable ASCII only, so each character fits its own byte and the shift below cannot
        // spill into the next one.
        if (c < 0x20 || c > 0x7E) return std::nullopt;
        code |= static_cast<uint32_t>(c) << (8 * i);
    }
    // A well-formed code still counts for nothing when the library does not offer that compressor;
    // the choice then keeps the one it had.
    if (vfw::FindCompressor(code) == nullptr) return std::nullopt;
    return code;
}

std::optional<FrameSizeFit> FrameSizeOfText(const QString& text) {
    if (text.compare(SameSize, Qt::CaseInsensitive) == 0) return FrameSizeFit::SameAsPictures;
    const QStringList sides = text.split('x');
    // "320x240" splits into two sides; "320" and "320x240x2" are refused, as is a capital 'X',
    // since the split is case-sensitive.
    if (sides.size() != 2) return std::nullopt;
    const auto width = WholeNumber(sides[0], 1, std::numeric_limits<int32_t>::max());
    const auto height = WholeNumber(sides[1], 1, std::numeric_limits<int32_t>::max());
    if (!width || !height) return std::nullopt;
    return vfw::FitForBox(vfw::FrameSize{*width, *height});
}

QString FrameSizeText(FrameSizeFit fit) {
    const vfw::FrameSize box = vfw::FitBox(fit);
    // A default FrameSize means there is no box, so the word is written instead of two numbers.
    if (box == vfw::FrameSize{}) return SameSize;
    return QStringLiteral("%1x%2").arg(box.width).arg(box.height);
}

// An empty optional is a refused value: the field keeps what it held.
template <typename T> void SetIf(const std::optional<T>& value, T& into) {
    if (value) into = *value;
}

} // namespace

// Both the starting point for reading and the baseline for writing. A setting equal to its default
// is not written, so changing a default here also changes what settings files already saved mean.
CompressionChoice DefaultVideoChoice() {
    CompressionChoice choice;
    choice.keyFrameEvery = SuggestedKeyFrameEvery;
    choice.bytesPerSecond = SuggestedBytesPerSecond;
    return vfw::SanitizedChoice(choice);
}

bool ReadVideoSettingsLine(const QString& line, CompressionChoice& choice) {
    const std::optional<NamedSetting> setting = NamedSettingOf(line, Prefix);
    if (!setting) return false;
    const QString& name = setting->name;
    const QString& value = setting->value;
    // Compares the whole name, so "KeyFrameEvery" does not catch "KeyFrameEveryOn" and the order
    // of the branches below does not matter.
    auto is = [&](const QString& known) { return name.compare(known, Qt::CaseInsensitive) == 0; };
    constexpr int32_t most = std::numeric_limits<int32_t>::max();
    if (is(CompressorName))
        SetIf(CompressorOfText(value), choice.fccHandler);
    else if (is(QualityName))
        SetIf(WholeNumber(value, 0, MaxQuality), choice.quality);
    else if (is(KeyFrameEveryName))
        SetIf(WholeNumber(value, 0, most), choice.keyFrameEvery);
    else if (is(KeyFrameEveryOnName))
        SetIf(OnOrOff(value), choice.useKeyFrameEvery);
    else if (is(BytesPerSecondName))
        SetIf(WholeNumber(value, 0, most), choice.bytesPerSecond);
    else if (is(BytesPerSecondOnName))
        SetIf(OnOrOff(value), choice.useDataRate);
    else if (is(FrameSizeName))
        SetIf(FrameSizeOfText(value), choice.frameSize);
    else if (is(SmoothFlickerName))
        SetIf(OnOrOff(value), choice.smoothFlicker);
    // Also reached for an unknown name or a refused value: the prefix alone makes the line one of
    // this group.
    return true;
}

QString VideoSettingsLinesOf(const CompressionChoice& choice) {
    const CompressionChoice start = DefaultVideoChoice();
    QString lines;
    // The values decide, not their texts; `auto` lets one helper compare fields of different
    // types. A quality of 7500 that is not the default adds "Video.Quality=7500".
    auto add = [&](const QString& name, auto value, auto startValue, const QString& text) {
        if (value != startValue) lines += NamedSettingLine(Prefix, name, text);
    };
    // Must stay in step with OnOrOff, which accepts these two texts and nothing else.
    auto onOff = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    add(CompressorName, choice.fccHandler, start.fccHandler, FourCCText(choice.fccHandler));
    add(QualityName, choice.quality, start.quality, QString::number(choice.quality));
    add(KeyFrameEveryName, choice.keyFrameEvery, start.keyFrameEvery, QString::number(choice.keyFrameEvery));
    add(KeyFrameEveryOnName, choice.useKeyFrameEvery, start.useKeyFrameEvery, onOff(choice.useKeyFrameEvery));
    add(BytesPerSecondName, choice.bytesPerSecond, start.bytesPerSecond, QString::number(choice.bytesPerSecond));
    add(BytesPerSecondOnName, choice.useDataRate, start.useDataRate, onOff(choice.useDataRate));
    add(FrameSizeName, choice.frameSize, start.frameSize, FrameSizeText(choice.frameSize));
    add(SmoothFlickerName, choice.smoothFlicker, start.smoothFlicker, onOff(choice.smoothFlicker));
    return lines;
}
