// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtFileDialogs.h"

#include "platform/CommonDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace {
constexpr int PreviewSide = 200;

// An empty path, a folder or a file that cannot be read as a picture clears the label, so no
// earlier preview stays behind.
void ShowPreview(QLabel& preview, const QString& path) {
    QImage image;
    if (QFileInfo(path).isFile()) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        // Set before reading, so the picture is scaled as it is read: 4000 x 3000 becomes 200 x
        // 150. Orientation is applied after scaling; the box is square, so a picture turned by 90
        // degrees still fits.
        if (size.isValid()) reader.setScaledSize(size.scaled(PreviewSide, PreviewSide, Qt::KeepAspectRatio));
        image = reader.read();
    }
    if (image.isNull())
        preview.clear();
    else
        preview.setPixmap(QPixmap::fromImage(image));
}

// A picture of the file in hand beside the list, decoded at preview size, never full size. It
// follows the highlighted entry and the typed or proposed name.
void AddPreview(QFileDialog& dialog) {
    // Relies on the grid layout of Qt's own dialog, so the native dialog must be switched off
    // before this runs. With another layout the dialog simply has no preview.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid) return;
    auto* preview = new QLabel(&dialog);
    preview->setObjectName(QStringLiteral("filePreview"));
    preview->setTextFormat(Qt::PlainText);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFixedSize(PreviewSide, PreviewSide);
    preview->setFrameShape(QFrame::StyledPanel);
    // Goes into a new column to the right of the existing ones and spans all their rows.
    grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview,
                     [preview](const QString& path) { ShowPreview(*preview, path); });
    if (auto* nameEdit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        QObject::connect(nameEdit, &QLineEdit::textChanged, preview, [preview, &dialog](const QString& name) {
            // A typed name counts from the folder the dialog shows, not from the process's working
            // folder; an absolute name stays as it is.
            ShowPreview(*preview, name.isEmpty() ? QString() : dialog.directory().absoluteFilePath(name));
        });
    }
}

QString StartingFolder(const QString& initialFolder) {
    // Empty tells Run to leave the dialog in the folder it picks by itself.
    if (initialFolder.isEmpty()) return {};
    const QFileInfo info(initialFolder);
    // A remembered full file path starts in that file's folder.
    if (info.isFile()) return info.absolutePath();
    return initialFolder;
}
} // namespace

QString SingleEnding(const QString& pattern) {
    // The class has no dot, star or semicolon, so "*.tar.gz", "*.*" and pattern lists do not
    // match.
    static const QRegularExpression ending(QStringLiteral(R"(^\*\.([A-Za-z0-9_]+)$)"));
    const QRegularExpressionMatch match = ending.match(pattern.trimmed());
    return match.hasMatch() ? match.captured(1) : QString();
}

QString QtNameFilter(const QString& description, const QString& patterns) {
    QStringList list = patterns.split(u';', Qt::SkipEmptyParts);
    for (QString& each : list)
        each = each.trimmed();
    const QString qtPatterns = list.join(u' ');
    // "AVI Files (*.avi)" with "*.avi" is common; it should not show its patterns twice.
    QString shown = description.trimmed();
    // Tries the patterns joined by blanks, as given, and joined by semicolons after trimming. For
    // "AVI Files (*.avi)" the written part has 5 characters, so 7 go with the parentheses, and the
    // patterns are added back once below.
    for (const QString& written : {qtPatterns, patterns, list.join(u';')}) {
        if (shown.endsWith(u'(' + written + u')')) {
            shown.chop(written.size() + 2);
            break;
        }
    }
    // Qt takes the patterns from the closing parentheses and splits them at blanks, hence the join
    // with blanks instead of semicolons.
    return shown.trimmed() + QStringLiteral(" (") + qtPatterns + u')';
}

bool QtFileDialogs::Run(const FileDialogRequest& request, FileDialogAnswer& answer) {
    // The QPointer is null once the parent has been destroyed; the dialog then opens without one.
    QFileDialog dialog(parent_);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Window titles treat "[*]" as a placeholder; doubled it shows as written.
    dialog.setWindowTitle(QString(request.title).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));

    const bool save = request.kind == FileDialogRequest::Kind::Save;
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt asks before overwriting unless told not to, so a missing flag has to switch the
        // question off.
        if (!(request.flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        const bool mustExist = request.flags & OFN_FILEMUSTEXIST;
        const bool multiple = request.flags & OFN_ALLOWMULTISELECT;
        // AnyFile takes a single name, so OFN_ALLOWMULTISELECT has an effect only together with
        // OFN_FILEMUSTEXIST.
        dialog.setFileMode(mustExist ? (multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile)
                                     : QFileDialog::AnyFile);
    }
    if (request.kind == FileDialogRequest::Kind::OpenPreview) AddPreview(dialog);

    QStringList nameFilters;
    // Stops at the shorter list, so a description without patterns, or the reverse, is dropped.
    // Each filter keeps the index of its patterns, which the suffix handler below depends on.
    for (qsizetype i = 0; i < request.filterDescriptions.size() && i < request.filterPatterns.size(); ++i)
        nameFilters << QtNameFilter(request.filterDescriptions[i], request.filterPatterns[i]);
    if (!nameFilters.isEmpty()) {
        dialog.setNameFilters(nameFilters);
        // The request counts filters from 1: 2 selects nameFilters[1], while 0 or a number past
        // the end selects the first.
        const qsizetype first = request.filterIndex >= 1 && request.filterIndex <= nameFilters.size()
                                    ? request.filterIndex - 1
                                    : 0;
        dialog.selectNameFilter(nameFilters[first]);
    }
    if (!request.defaultExt.isEmpty()) {
        dialog.setDefaultSuffix(request.defaultExt);
        // As the platform's dialog does it: once the user picks a type, a name typed without an
        // ending gets that type's (Qt itself gives the name in the box the new type's ending).
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
            const qsizetype index = nameFilters.indexOf(filter);
            if (index < 0 || index >= request.filterPatterns.size()) return;
            // The first of several patterns ("*.jpg;*.jpeg") names the type's ending.
            const QString ending =
                SingleEnding(request.filterPatterns[index].split(u';', Qt::SkipEmptyParts).value(0));
            // A type without one clear ending, such as "*.*", keeps the suffix set before.
            if (!ending.isEmpty()) dialog.setDefaultSuffix(ending);
        });
    }

    const QString folder = StartingFolder(request.initialFolder);
    // The folder is set before the file is selected, so that a bare file name is looked for in
    // that folder.
    if (!folder.isEmpty()) dialog.setDirectory(folder);
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);

    // On cancel the answer is left untouched; callers must look at the result first.
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    answer.path = chosen.first();
    answer.otherPaths = chosen.mid(1);
    // Back to counting from 1. A filter that is not found gives -1 + 1 = 0, which the next line
    // raises to 1.
    answer.filterIndex =
        nameFilters.isEmpty() ? 1 : static_cast<int>(nameFilters.indexOf(dialog.selectedNameFilter()) + 1);
    if (answer.filterIndex < 1) answer.filterIndex = 1;
    answer.readOnly = request.flags & OFN_READONLY;
    return true;
}
