#pragma once

#include "core/offer.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <vector>

namespace merivo {

// The texts an offer is found by, folded for searching (search_text.h): number, client, object,
// place, the client's address, e-mail and phone, the note and the items' descriptions, each
// followed by a line break, which no typed word contains, so a word never matches across two texts.
QByteArray searchableText(const Offer& offer);

// The folded texts of every offer of a list, laid out so that one word is looked for in one pass
// over a few long buffers rather than offer by offer. Item descriptions repeat across offers (they
// mostly come from the price list), so each distinct description is kept and searched once.
//
// It is built from a snapshot of the list, on a worker thread if need be: offers in the list never
// change in place, so the snapshot stays valid while the list moves on.
class OfferSearchIndex {
public:
    OfferSearchIndex() = default;
    explicit OfferSearchIndex(OfferList offers);

    const OfferList& offers() const { return m_offers; }
    qsizetype size() const { return m_offers.size(); }
    // Whether it was built from this very list as it stands: a changed list no longer shares its
    // entries with the snapshot.
    bool describes(const OfferList& offers) const;
    // The position of `offer` in the snapshot, -1 when it is not there.
    int positionOf(const Offer* offer) const { return m_positions.value(offer, -1); }

    // The positions, in ascending order, of the offers whose texts contain every word.
    std::vector<int> matching(const QList<QByteArray>& words) const;
    // The same among `candidates` (positions in ascending order).
    std::vector<int> matching(const QList<QByteArray>& words, const std::vector<int>& candidates) const;

private:
    std::vector<int> matchingWord(const QByteArray& word, const std::vector<int>& candidates) const;

    OfferList m_offers;
    QHash<const Offer*, int> m_positions;
    // Each offer's own texts, one offer after another; offer i spans m_ownStarts[i] .. [i + 1].
    QByteArray m_ownText;
    std::vector<qsizetype> m_ownStarts;
    // Each distinct item description once; description d spans m_descriptionStarts[d] .. [d + 1].
    QByteArray m_descriptionText;
    std::vector<qsizetype> m_descriptionStarts;
    // The descriptions of offer i's items: m_itemDescriptions[m_itemStarts[i] .. m_itemStarts[i + 1]].
    std::vector<qint32> m_itemDescriptions;
    std::vector<qsizetype> m_itemStarts;
};

} // namespace merivo
