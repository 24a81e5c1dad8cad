#include "price_order_model.h"

#include "price_settings_card.h"

namespace merivo::settings {

PriceOrderModel::PriceOrderModel(PriceList prices, QObject* parent)
    : QAbstractListModel(parent)
    , m_prices(std::move(prices)) {}

int PriceOrderModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_prices.size());
}

QVariant PriceOrderModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_prices.size())
        return {};
    const PriceItem& item = m_prices.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return item.name;
    case Qt::AccessibleTextRole:
        return QString(QString::number(index.row() + 1) + QStringLiteral(". ") + item.name);
    case Qt::AccessibleDescriptionRole:
    case SubtitleRole:
        return priceSubtitle(item);
    case PositionRole:
        return index.row() + 1;
    default:
        return {};
    }
}

Qt::ItemFlags PriceOrderModel::flags(const QModelIndex& index) const {
    // Rows accept no drop onto themselves: a dragged row always lands between two others.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

Qt::DropActions PriceOrderModel::supportedDropActions() const {
    return Qt::MoveAction;
}

bool PriceOrderModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                               const QModelIndex& destinationParent, int destinationChild) {
    if (sourceParent.isValid() || destinationParent.isValid() || count != 1)
        return false;
    // A row put before a later row ends up one place higher once it has been taken out.
    const int to = destinationChild > sourceRow ? destinationChild - 1 : destinationChild;
    return moveEntry(sourceRow, to);
}

bool PriceOrderModel::moveEntry(int from, int to) {
    const int size = static_cast<int>(m_prices.size());
    if (from == to || from < 0 || to < 0 || from >= size || to >= size)
        return false;
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    m_prices.move(from, to);
    endMoveRows();
    // Every row between the two places shows a new position number.
    emit dataChanged(index(std::min(from, to)), index(std::max(from, to)));
    return true;
}

void PriceOrderModel::retranslate() {
    if (!m_prices.isEmpty())
        emit dataChanged(index(0), index(rowCount() - 1));
}

} // namespace merivo::settings
