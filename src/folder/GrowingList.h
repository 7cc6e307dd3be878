// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>

// Qt's list view lays out every entry again after each appended one, which makes appending n
// entries one by one, with the event loop turning in between, cost n squared. While a list grows
// it is laid out in small batches instead, and its (uniform) entries are measured once rather than
// at every layout; at the end it is laid out once, whole, and left as it was.
class GrowingList {
public:
    explicit GrowingList(QListView* list);
    ~GrowingList();
    GrowingList(const GrowingList&) = delete;
    GrowingList& operator=(const GrowingList&) = delete;

private:
    // Measures one entry, and gives that size for every entry.
    class MeasureOnce : public QStyledItemDelegate {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;
        QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    private:
        mutable QFont font_;
        mutable QSize size_;
    };

    static GrowingList* innermost_;
    GrowingList* outer_;
    QPointer<QListView> list_;
    QListView::LayoutMode mode_;
    int batchSize_;
    QPointer<QAbstractItemDelegate> delegate_;
    MeasureOnce measure_;
};
