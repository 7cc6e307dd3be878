#include "platform/QtFileDialogs.h"

#include "platform/CommonDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>

namespace {
constexpr int PreviewSide = 200;

// A picture of the current file beside the list; decoded at preview size, never full size.
void AddPreview(QFileDialog& dialog) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid) return;
    auto* preview = new QLabel(&dialog);
    preview->setObjectName(QStringLiteral("filePreview"));
    preview->setTextFormat(Qt::PlainText);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFixedSize(PreviewSide, PreviewSide);
    preview->setFrameShape(QFrame::StyledPanel);
    grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, [preview](const QString& path) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        if (size.isValid()) reader.setScaledSize(size.scaled(PreviewSide, PreviewSide, Qt::KeepAspectRatio));
        const QImage image = QFileInfo(path).isFile() ? reader.read() : QImage();
        if (image.isNull())
            preview->clear();
        else
            preview->setPixmap(QPixmap::fromImage(image));
    });
}

QString StartingFolder(const QString& initialFolder) {
    if (initialFolder.isEmpty()) return {};
    const QFileInfo info(initialFolder);
    // A remembered full file path starts in that file's folder.
    if (info.isFile()) return info.absolutePath();
    return initialFolder;
}
} // namespace

QString QtNameFilter(const QString& description, const QString& patterns) {
    QStringList list = patterns.split(u';', Qt::SkipEmptyParts);
    for (QString& each : list) each = each.trimmed();
    return description + QStringLiteral(" (") + list.join(u' ') + u')';
}

bool QtFileDialogs::Run(const FileDialogRequest& request, FileDialogAnswer& answer) {
    QFileDialog dialog(parent_);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Show the descriptions as given, as the classic dialog does; the patterns still filter.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setWindowTitle(request.title);

    const bool save = request.kind == FileDialogRequest::Kind::Save;
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!(request.flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        const bool mustExist = request.flags & OFN_FILEMUSTEXIST;
        const bool multiple = request.flags & OFN_ALLOWMULTISELECT;
        dialog.setFileMode(mustExist ? (multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile)
                                     : QFileDialog::AnyFile);
    }
    if (request.kind == FileDialogRequest::Kind::OpenPreview) AddPreview(dialog);

    QStringList nameFilters;
    for (qsizetype i = 0; i < request.filterDescriptions.size() && i < request.filterPatterns.size(); ++i)
        nameFilters << QtNameFilter(request.filterDescriptions[i], request.filterPatterns[i]);
    if (!nameFilters.isEmpty()) {
        dialog.setNameFilters(nameFilters);
        const qsizetype first = request.filterIndex >= 1 && request.filterIndex <= nameFilters.size()
                                    ? request.filterIndex - 1
                                    : 0;
        dialog.selectNameFilter(nameFilters[first]);
    }
    if (!request.defaultExt.isEmpty()) dialog.setDefaultSuffix(request.defaultExt);

    const QString folder = StartingFolder(request.initialFolder);
    if (!folder.isEmpty()) dialog.setDirectory(folder);
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);

    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    answer.path = chosen.first();
    answer.otherPaths = chosen.mid(1);
    answer.filterIndex = nameFilters.isEmpty() ? 1 : static_cast<int>(nameFilters.indexOf(dialog.selectedNameFilter()) + 1);
    if (answer.filterIndex < 1) answer.filterIndex = 1;
    answer.readOnly = request.flags & OFN_READONLY;
    return true;
}
