#pragma once

#include <QStyledItemDelegate>

namespace merivo::settings {

// Draws a row of the order screen as a card: a small circle with the row's position, the entry's
// name in bold over its type and unit, and a drag indicator at the trailing side.
class PriceOrderDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace merivo::settings
