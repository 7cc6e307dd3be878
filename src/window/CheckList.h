// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/PressedKeys.h"

#include <QListWidget>

// lstDIBList: a list whose entries carry check boxes (the marks). Space toggles the focused entry,
// a click on a check box toggles that entry; both have happened before KeyReleased/MouseReleased
// are emitted. KeyReleased comes only for a key that was pressed while the list had the focus:
// the key that dismisses a message box is pressed in the box and released into the list.
// Indexes and the count are 16-bit, so the list holds at most MaxEntries entries.
class CheckList : public QListWidget {
    Q_OBJECT
public:
    static constexpr int MaxEntries = 32767;

    explicit CheckList(QWidget* parent = nullptr);

    int ListCount() const { return count(); }
    void Clear();
    // Appends an unmarked entry; raises error 7 when the list is full.
    void AddItem(const QString& text);
    // The mark of an entry; raise error 381 for an index outside the list.
    bool Selected(int index) const;
    void SetSelected(int index, bool marked);
    // Gives an entry another text and mark, as when the list is put in another order.
    void SetEntry(int index, const QString& text, bool marked);
    // The focused entry, -1 for none; setting raises error 380 for an index outside the list.
    int ListIndex() const { return currentRow(); }
    void SetListIndex(int index);
    // Text of the focused entry, empty when none.
    QString Text() const;

signals:
    void KeyReleased(int keyCode);
    void MouseReleased();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QListWidgetItem* ItemAt(int index) const;

    PressedKeys pressedKeys_;
};
