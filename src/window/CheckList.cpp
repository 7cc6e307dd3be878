// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/CheckList.h"

#include "platform/RuntimeError.h"
#include "window/KeyCodes.h"

#include <QKeyEvent>
#include <QMouseEvent>

// Keeps a single-selection list whose marks are the items' check states, so no separate array has
// to stay in step with it. Index-based access goes through ItemAt, which raises an error instead
// of handing back null. The event overrides wrap Qt's own handling and turn releases into signals,
// with pressedKeys_ linking a key's press to its release.
CheckList::CheckList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setSortingEnabled(false);
}

void CheckList::Clear() { clear(); }

void CheckList::AddItem(const QString& text) {
    // Checked before the item is allocated, so a refusal leaks nothing; the last index possible is
    // 32766.
    if (count() >= MaxEntries) Raise(ErrNo::OutOfMemory);
    auto* item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    addItem(item);
}

QListWidgetItem* CheckList::ItemAt(int index) const {
    QListWidgetItem* it = index >= 0 ? item(index) : nullptr;
    if (!it) Raise(ErrNo::InvalidPropertyArrayIndex);
    return it;
}

bool CheckList::Selected(int index) const { return ItemAt(index)->checkState() == Qt::Checked; }

void CheckList::SetSelected(int index, bool marked) {
    ItemAt(index)->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
}

void CheckList::SetEntry(int index, const QString& text, bool marked) {
    QListWidgetItem* it = ItemAt(index);
    it->setText(text);
    it->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
}

void CheckList::SetListIndex(int index) {
    // -1 is let through and leaves no entry current.
    if (index < -1 || index >= count()) Raise(ErrNo::InvalidPropertyValue);
    setCurrentRow(index);
}

QString CheckList::Text() const {
    const QListWidgetItem* it = currentItem();
    return it ? it->text() : QString();
}

void CheckList::keyPressEvent(QKeyEvent* event) {
    pressedKeys_.Press(*event);
    QListWidget::keyPressEvent(event);
}

void CheckList::keyReleaseEvent(QKeyEvent* event) {
    QListWidget::keyReleaseEvent(event);
    // The base class runs first, so a slot sees the list as the key left it.
    if (pressedKeys_.Release(*event))
        emit KeyReleased(KeyCodeOf(event->key()));
}

void CheckList::focusOutEvent(QFocusEvent* event) {
    // A key still held when the focus leaves belongs to what took the focus from then on.
    pressedKeys_.Clear();
    QListWidget::focusOutEvent(event);
}

void CheckList::mousePressEvent(QMouseEvent* event) {
    // Qt's item view leaves the focus where it was when the press lands on a check box; a click
    // on an entry focuses it wherever it lands.
    const QModelIndex index = indexAt(event->position().toPoint());
    // Done before the base class handles the press; a press below the last entry has no valid
    // index and leaves the current entry alone.
    if (event->button() == Qt::LeftButton && index.isValid()) setCurrentIndex(index);
    QListWidget::mousePressEvent(event);
}

void CheckList::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    // Qt toggles a check box on the release, so emitting after the base call lets slots read the
    // new mark.
    emit MouseReleased();
}
