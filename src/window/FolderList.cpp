// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/FolderList.h"

#include "platform/DirListing.h"
#include "platform/NativeNames.h"
#include "platform/NaturalOrder.h"
#include "platform/RuntimeError.h"
#include "platform/Volumes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyle>
#include <algorithm>

namespace {
constexpr int FolderRole = Qt::UserRole;

QStringList SubfoldersOf(const QString& folder) {
    // A link counts as what it points at; names are kept as their bytes.
    QStringList names;
    for (QString& name : SubfolderNames(folder))
        names << std::move(name);
    // The same order as the pictures of a folder are listed in.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return NaturalCompare(a, b) < 0; });
    return names;
}

QString Join(const QString& folder, const QString& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// 0 for a folder that can be shown and listed, else the error that showing it raises.
int ShowingFails(const QString& path) {
    if (KindAt(path) != FileKind::Folder) return ErrNo::PathNotFound;
    if (!MayOpenFolder(path)) return ErrNo::PathFileAccess;
    return 0;
}
} // namespace

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemActivated, this, &FolderList::OpenEntry);
}

void FolderList::SetVolumes(const QStringList& mountPaths) { volumes_ = mountPaths; }

QString FolderList::VolumeOfPath(const QString& folder) const { return VolumeOf(volumes_, folder); }

QString FolderList::Normalised(const QString& folder) const {
    QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    QString asRoot = clean.endsWith('/') ? clean : clean + '/';
    if (volumes_.contains(asRoot) || clean == QStringLiteral("/")) return asRoot;
    return clean;
}

void FolderList::SetWorkingDirectory(const QString& folder) {
    QString path = Normalised(folder);
    currentFolderOfVolume_[VolumeOfPath(path)] = path;
}

QString FolderList::CurrentFolderOfDrive(const QString& volume) const {
    return currentFolderOfVolume_.value(volume, volume);
}

void FolderList::SetDrive(const QString& volume) {
    // The folder last shown there may have been removed or renamed since: the volume is still
    // fine, so the nearest folder above it that can be shown takes its place, the root at worst.
    QString folder = Normalised(CurrentFolderOfDrive(volume));
    while (folder.size() > volume.size() && ShowingFails(folder) != 0)
        folder = QFileInfo(folder).path();
    SetPath(folder.size() > volume.size() ? folder : volume);
}

void FolderList::SetPath(const QString& folder) {
    QString path = Normalised(folder);
    if (const int failure = ShowingFails(path)) Raise(failure);
    if (path == path_) return;
    path_ = path;
    currentFolderOfVolume_[VolumeOfPath(path_)] = path_;
    Rebuild();
    emit Changed();
}

namespace {
// A folder name as one line of the list: a line break in it would make its entry several lines
// high and read as several folders; control characters show as a mark instead.
QString OneLine(QString name) {
    for (QChar& c : name) {
        if (c == '\n' || c == '\r')
            c = QChar(0x23CE);
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QChar::ReplacementCharacter;
    }
    return name;
}
} // namespace

void FolderList::Rebuild() {
    clear();
    const QString volume = VolumeOfPath(path_);
    QStringList chain;
    for (QString f = path_; f.size() > volume.size(); f = QFileInfo(f).path()) chain.prepend(f);
    chain.prepend(volume);

    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    int depth = 0;
    for (const QString& f : chain) {
        QString name = (f == volume) ? volume : QFileInfo(f).fileName();
        auto* item = new QListWidgetItem(openIcon, QString(depth * 2, ' ') + OneLine(name));
        item->setData(FolderRole, f);
        addItem(item);
        ++depth;
    }
    setCurrentRow(count() - 1);
    for (const QString& name : SubfoldersOf(path_)) {
        auto* item = new QListWidgetItem(closedIcon, QString(depth * 2, ' ') + OneLine(name));
        item->setData(FolderRole, Join(path_, name));
        addItem(item);
    }
}

void FolderList::OpenEntry(QListWidgetItem* item) {
    if (item) Open(item->data(FolderRole).toString());
}

bool FolderList::Open(const QString& folder) {
    try {
        SetPath(folder);
        return true;
    } catch (const RuntimeError& e) {
        emit OpenFailed(folder, e.Description());
        return false;
    }
}
