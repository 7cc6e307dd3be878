// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder/GrowingList.h"

namespace {
// Enough to lay out what the list shows at once.
constexpr int BatchSize = 16;
} // namespace

// With uniform sizes Qt measures the last entry, a new one after every append. The entries of a
// growing list differ only in their text, so the first measurement stands for all of them until
// the list is laid out for real at the end.
QSize GrowingList::MeasureOnce::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!size_.isValid() || option.font != font_) {
        size_ = QStyledItemDelegate::sizeHint(option, index);
        font_ = option.font;
    }
    return size_;
}

GrowingList* GrowingList::innermost_ = nullptr;

GrowingList::GrowingList(QListView* list)
    : outer_(innermost_), list_(list), mode_(list->layoutMode()), batchSize_(list->batchSize()),
      delegate_(list->itemDelegate()) {
    // A load started inside another one's yield grows the same list: what is to be restored is
    // what the outer one found.
    if (outer_ && outer_->list_ == list) {
        mode_ = outer_->mode_;
        batchSize_ = outer_->batchSize_;
        delegate_ = outer_->delegate_;
    }
    innermost_ = this;
    list_->setLayoutMode(QListView::Batched);
    list_->setBatchSize(BatchSize);
    list_->setItemDelegate(&measure_);
}

GrowingList::~GrowingList() {
    innermost_ = outer_;
    if (!list_) return;
    list_->setItemDelegate(delegate_);
    list_->setLayoutMode(mode_);
    list_->setBatchSize(batchSize_);
    // Every entry has its place again before anything scrolls to one.
    list_->doItemsLayout();
}
