#pragma once

#include "offer_search_index.h"

#include "core/offer_status.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace merivo {

// What the archive is narrowed by: the words typed in its search field, the month and year of the
// offers' dates and their status. Each left empty lets every offer through.
struct ArchiveCriteria {
    QString query;
    int year = 0;  // 0: any year
    int month = 0; // 1 to 12; 0: any month
    std::optional<OfferStatus> status;
};

struct OfferMonth {
    int year = 0;
    int month = 0;
};
// The month and year of an offer's date as the program writes it (03.05.2024.); none for a date
// typed otherwise by hand or by another tool.
std::optional<OfferMonth> offerMonth(const QString& date);

// Narrows the home screen's list of offers to those the criteria let through, keeping the list's
// own order. Words are looked up in a search index built from a snapshot of the list; when the
// list has changed since (an offer saved, deleted or marked), offers are found in the index by
// identity and the few new ones are searched one by one until the index is built again.
class ArchiveFilter {
public:
    void setIndex(std::shared_ptr<const OfferSearchIndex> index);
    const OfferSearchIndex* index() const { return m_index.get(); }

    // Whether the criteria can be applied now: words need an index.
    bool canApply(const ArchiveCriteria& criteria) const;
    // The positions in `offers` of the offers shown, in order; none when every offer is shown.
    std::optional<std::vector<int>> shownPositions(const OfferList& offers, const ArchiveCriteria& criteria);

private:
    std::vector<int> textMatches(const OfferList& offers, const QList<QByteArray>& words);

    std::shared_ptr<const OfferSearchIndex> m_index;
    // The last words looked up and the positions (in the index) they matched: when the user adds
    // to what was typed, only those positions can match, so only they are searched again.
    QList<QByteArray> m_lastWords;
    std::vector<int> m_lastMatches;
};

} // namespace merivo
