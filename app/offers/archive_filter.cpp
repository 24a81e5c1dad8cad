/*
 * Turns search words, a year, a month and a status into the list positions of the offers that
 * pass. Candidates come from the text index when there are words and an index, otherwise from the
 * whole list, and date and status are then tested on each candidate. The last words and their
 * matches are kept between calls, so a longer query has fewer offers to search.
 */
#include "archive_filter.h"

#include "core/search_text.h"

#include <algorithm>
#include <numeric>

namespace merivo {

namespace {

// Reads the digits of `text` from `at` up to the next point; -1 when there are none or no point.
int numberBeforePoint(const QString& text, qsizetype& at) {
    int value = 0;
    qsizetype digits = 0;
    // Nine digits at most keep the value within an int. A tenth digit then stands where the point
    // is expected, so the number is refused.
    for (; at < text.size() && text.at(at).isDigit() && digits < 9; ++at, ++digits)
        value = value * 10 + text.at(at).digitValue();
    if (digits == 0 || at >= text.size() || text.at(at) != QLatin1Char('.'))
        return -1;
    ++at;
    return value;
}

// Whether each word of `before` is part of a word of `now`: then every offer `now` matches was
// matched by `before`, as it holds all of those parts too.
bool narrows(const QList<QByteArray>& now, const QList<QByteArray>& before) {
    // An empty `before` would pass all_of, and the search would be confined to an empty list of
    // matches. Otherwise "kro" followed by "krov" narrows, while "krov" followed by "kro" does
    // not.
    if (before.isEmpty())
        return false;
    return std::all_of(before.begin(), before.end(), [&now](const QByteArray& old) {
        return std::any_of(now.begin(), now.end(), [&old](const QByteArray& word) { return word.contains(old); });
    });
}

} // namespace

// "03.05.2024." gives year 2024 and month 5, while "2024-05-03" fails at its first number because
// no point follows it. A failed read is -1, which the range check below turns into no result.
std::optional<OfferMonth> offerMonth(const QString& date) {
    qsizetype at = 0;
    const int day = numberBeforePoint(date, at);
    const int month = numberBeforePoint(date, at);
    const int year = numberBeforePoint(date, at);
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1)
        return std::nullopt;
    return OfferMonth{year, month};
}

void ArchiveFilter::setIndex(std::shared_ptr<const OfferSearchIndex> index) {
    m_index = std::move(index);
    // The kept matches are positions in the old index and would point at other offers in the new
    // one.
    m_lastWords.clear();
    m_lastMatches.clear();
}

bool ArchiveFilter::canApply(const ArchiveCriteria& criteria) const {
    return m_index || search::queryWords(criteria.query).isEmpty();
}

std::vector<int> ArchiveFilter::textMatches(const OfferList& offers, const QList<QByteArray>& words) {
    std::vector<int> matches =
        narrows(words, m_lastWords) ? m_index->matching(words, m_lastMatches) : m_index->matching(words);
    m_lastWords = words;
    m_lastMatches = matches;
    if (m_index->describes(offers))
        return matches;

    // The list has changed since the index was built: what is still in it is found by identity.
    std::vector<char> matched(static_cast<std::size_t>(m_index->size()), 0);
    for (int position : matches)
        matched[static_cast<std::size_t>(position)] = 1;
    std::vector<int> shown;
    // Walking the list, not the matches, keeps the list's order and leaves out offers deleted
    // since. A negative index position marks an offer the index does not hold.
    for (qsizetype position = 0; position < offers.size(); ++position) {
        const Offer& offer = *offers.at(position);
        const int indexed = m_index->positionOf(&offer);
        const bool hit = indexed >= 0 ? matched[static_cast<std::size_t>(indexed)] != 0
                                      : search::containsAll(searchableText(offer), words);
        if (hit)
            shown.push_back(static_cast<int>(position));
    }
    return shown;
}

std::optional<std::vector<int>> ArchiveFilter::shownPositions(const OfferList& offers,
                                                              const ArchiveCriteria& criteria) {
    const QList<QByteArray> words = search::queryWords(criteria.query);
    const bool byDate = criteria.year != 0 || criteria.month != 0;
    // No value means that nothing is filtered; an empty vector means that no offer passed.
    if (words.isEmpty() && !byDate && !criteria.status)
        return std::nullopt;

    std::vector<int> positions;
    // Words without an index are passed over here, and every position goes on to the tests below.
    // canApply() is false in exactly that case.
    if (!words.isEmpty() && m_index) {
        positions = textMatches(offers, words);
    } else {
        positions.resize(static_cast<std::size_t>(offers.size()));
        std::iota(positions.begin(), positions.end(), 0);
    }
    if (!byDate && !criteria.status)
        return positions;

    std::vector<int> shown;
    shown.reserve(positions.size());
    for (int position : positions) {
        const Offer& offer = *offers.at(position);
        if (criteria.status && offer.status != *criteria.status)
            continue;
        if (byDate) {
            // An offer whose date cannot be read drops out as soon as a year or a month is set.
            // Month 5 with year 0 lets May of any year through.
            const std::optional<OfferMonth> month = offerMonth(offer.date);
            if (!month || (criteria.year != 0 && month->year != criteria.year) ||
                (criteria.month != 0 && month->month != criteria.month))
                continue;
        }
        shown.push_back(position);
    }
    return shown;
}

} // namespace merivo
