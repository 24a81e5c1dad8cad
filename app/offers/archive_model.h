#pragma once

#include "core/offer.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QStyledItemDelegate>

#include <optional>
#include <vector>

namespace merivo {

// The lines of one archive card. Client and object are empty when they are blank: their lines
// are then left out.
struct ArchiveCardText {
    QString title;    // "APPTITLE number"
    QString dateTime; // "date • time"
    QString client;   // as stored
    QString object;   // as stored
};
ArchiveCardText archiveCardText(const Offer& offer);

// The catalogue text of a status ("statusDraft" …) in the current language.
QString statusText(OfferStatus status);

// The home screen's own list of offers as a list model, all of them or the ones a search and the
// filters let through, in the list's order. It keeps no copy of the offers: after the list has
// changed, refresh() makes the view draw it as it now stands.
class ArchiveModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ArchiveModel(const OfferList& offers, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    OfferPtr offerAt(int row) const;
    void refresh();
    // Shows the offers at these positions of the list (all of them for none), with the parts of
    // their texts that hold one of the words highlighted.
    void setShown(std::optional<std::vector<int>> positions, QList<QByteArray> words);
    const QList<QByteArray>& highlightedWords() const { return m_words; }
    // The row of `offer` among those shown, -1 when it is not shown.
    int rowOf(const OfferPtr& offer) const;

private:
    const OfferList& m_offers;
    std::optional<std::vector<int>> m_positions;
    QList<QByteArray> m_words;
};

// Paints one card per offer: a round badge with a document icon, the text lines (each on one
// line, cut with an ellipsis) and a menu button at the trailing side.
class ArchiveCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the menu button of the card in `itemRect` is drawn.
    static QRect menuButtonRect(const QRect& itemRect);

private:
    // Line heights for the view's font, measured once: ten thousand rows ask for their size.
    struct LineHeights {
        int title = 0;
        int small = 0;
        int client = 0;
        int object = 0;
    };
    const LineHeights& lineHeights(const QFont& font) const;
    mutable QFont m_measuredFont;
    mutable LineHeights m_lineHeights;
};

} // namespace merivo
