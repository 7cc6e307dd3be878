// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/FlickerReport.h"

#include "platform/AtomicFile.h"
#include "platform/RuntimeError.h"

namespace {

// Text with a comma, quote or line break is wrapped in quotes, so a,"b" becomes "a,""b""".
QByteArray Field(const QString& text) {
    QByteArray bytes = text.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') && !bytes.contains('\r'))
        return bytes;
    // Inner quotes are doubled before the outer pair goes on, or that pair would be doubled too.
    bytes.replace('"', "\"\"");
    return '"' + bytes + '"';
}

// A gap gives an empty field, so the columns after it keep their places.
QByteArray Number(const std::optional<double>& value, int decimals) {
    return value ? QByteArray::number(*value, 'f', decimals) : QByteArray();
}

} // namespace

QByteArray FlickerReportText(const FlickerRecord& record) {
    QByteArray text = "frame,picture,measured level,target level,gain,outlier\n";
    for (const FlickerFrame& f : record) {
        text += QByteArray::number(f.Frame) + ',' + Field(f.Picture) + ',' + Number(f.Measured, 2) + ',' +
                Number(f.Target, 2) + ',' + QByteArray::number(f.Gain, 'f', 4) + ',' +
                (f.Outlier ? '1' : '0') + '\n';
    }
    return text;
}

// Returns an empty string on success and the error's description on a RuntimeError; other
// exceptions reach the caller.
QString WriteFlickerReport(const QString& path, const FlickerRecord& record) {
    try {
        WriteFileAtomically(path, FlickerReportText(record));
        return {};
    } catch (const RuntimeError& e) {
        return ErrorDescription(e.Number());
    }
}
