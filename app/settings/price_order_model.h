#pragma once

#include "core/price_item.h"

#include <QAbstractListModel>

namespace merivo::settings {

// The price list as the order screen's list shows it. Rows are moved with Qt's internal-move drag
// and drop (the list view calls moveRows) or from the keyboard (moveEntry); both follow one rule.
class PriceOrderModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SubtitleRole = Qt::UserRole + 1, PositionRole };

    explicit PriceOrderModel(PriceList prices, QObject* parent = nullptr);

    const PriceList& prices() const { return m_prices; }

    // Takes the entry at `from` out and puts it back so that it stands at `to` in the resulting
    // list; every other entry keeps its relative order. Returns false, changing nothing, when the
    // two are equal or out of range.
    bool moveEntry(int from, int to);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    // Qt's form: `destinationChild` is the row the entry is put before, counted in the list as it
    // was before the move. The list view calls this when a row is dropped.
    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count, const QModelIndex& destinationParent,
                  int destinationChild) override;

    // Texts depend on the interface language.
    void retranslate();

private:
    PriceList m_prices;
};

} // namespace merivo::settings
