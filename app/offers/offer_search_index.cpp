#include "offer_search_index.h"

#include "core/search_text.h"

#include <QByteArrayMatcher>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace merivo {

namespace {

void appendOwnTexts(const Offer& offer, QByteArray& out) {
    for (const QString* text : {&offer.number, &offer.client, &offer.object, &offer.place, &offer.clientAddress,
                                &offer.clientEmail, &offer.clientPhone, &offer.note}) {
        search::appendFolded(*text, out);
        out.append('\n');
    }
}

// Finds one word again and again: the search table is made once per word, not once per look.
class WordFinder {
public:
    explicit WordFinder(const QByteArray& word)
        : m_word(word)
        , m_matcher(word) {}

    // The first place of the word in text[from, end), or -1.
    qsizetype find(const QByteArray& text, qsizetype from, qsizetype end) const {
        if (m_word.size() == 1) {
            const void* at = std::memchr(text.constData() + from, m_word[0], static_cast<std::size_t>(end - from));
            return at ? static_cast<const char*>(at) - text.constData() : -1;
        }
        const qsizetype at = m_matcher.indexIn(text.constData() + from, end - from);
        return at < 0 ? -1 : from + at;
    }

private:
    QByteArray m_word;
    QByteArrayMatcher m_matcher;
};

// Marks every slice of `text` (slice i spans starts[i] .. starts[i + 1]) that holds the word, in one
// pass over the text: after a find, the search goes on at the next slice.
void markSlicesHolding(const WordFinder& finder, const QByteArray& text, const std::vector<qsizetype>& starts,
                       std::vector<char>& marks) {
    qsizetype from = 0;
    const qsizetype end = text.size();
    while (from < end) {
        const qsizetype at = finder.find(text, from, end);
        if (at < 0)
            return;
        const auto slice =
            static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin() - 1);
        marks[slice] = 1;
        from = starts[slice + 1];
    }
}

} // namespace

QByteArray searchableText(const Offer& offer) {
    QByteArray text;
    appendOwnTexts(offer, text);
    for (const OfferItem& item : offer.items) {
        search::appendFolded(item.description, text);
        text.append('\n');
    }
    return text;
}

OfferSearchIndex::OfferSearchIndex(OfferList offers)
    : m_offers(std::move(offers)) {
    const auto count = static_cast<std::size_t>(m_offers.size());
    m_positions.reserve(m_offers.size());
    m_ownStarts.reserve(count + 1);
    m_itemStarts.reserve(count + 1);
    QHash<QByteArray, qint32> descriptionIds;
    QByteArray description;
    for (qsizetype position = 0; position < m_offers.size(); ++position) {
        const Offer& offer = *m_offers.at(position);
        m_positions.insert(&offer, static_cast<int>(position));
        m_ownStarts.push_back(m_ownText.size());
        appendOwnTexts(offer, m_ownText);
        m_itemStarts.push_back(static_cast<qsizetype>(m_itemDescriptions.size()));
        for (const OfferItem& item : offer.items) {
            description.clear();
            search::appendFolded(item.description, description);
            auto found = descriptionIds.constFind(description);
            if (found == descriptionIds.cend()) {
                found = descriptionIds.insert(description, static_cast<qint32>(m_descriptionStarts.size()));
                m_descriptionStarts.push_back(m_descriptionText.size());
                m_descriptionText.append(description);
                m_descriptionText.append('\n');
            }
            m_itemDescriptions.push_back(found.value());
        }
    }
    m_ownStarts.push_back(m_ownText.size());
    m_itemStarts.push_back(static_cast<qsizetype>(m_itemDescriptions.size()));
    m_descriptionStarts.push_back(m_descriptionText.size());
}

bool OfferSearchIndex::describes(const OfferList& offers) const {
    if (offers.size() != m_offers.size())
        return false;
    // A list that was changed after the snapshot was taken has detached from it.
    return offers.isEmpty() || offers.constData() == m_offers.constData();
}

std::vector<int> OfferSearchIndex::matching(const QList<QByteArray>& words) const {
    std::vector<int> all(static_cast<std::size_t>(m_offers.size()));
    std::iota(all.begin(), all.end(), 0);
    return matching(words, all);
}

std::vector<int> OfferSearchIndex::matching(const QList<QByteArray>& words, const std::vector<int>& candidates) const {
    // The longest words first: they let the fewest offers through, and the later words are then
    // looked for in those alone.
    QList<QByteArray> ordered = words;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const QByteArray& a, const QByteArray& b) { return a.size() > b.size(); });
    std::vector<int> remaining = candidates;
    for (const QByteArray& word : std::as_const(ordered)) {
        if (remaining.empty())
            break;
        if (!word.isEmpty())
            remaining = matchingWord(word, remaining);
    }
    return remaining;
}

std::vector<int> OfferSearchIndex::matchingWord(const QByteArray& word, const std::vector<int>& candidates) const {
    const WordFinder finder(word);
    std::vector<char> ownHits(static_cast<std::size_t>(m_offers.size()), 0);
    if (candidates.size() * 16 >= ownHits.size()) {
        markSlicesHolding(finder, m_ownText, m_ownStarts, ownHits);
    } else {
        // Few offers are left: looking in their texts alone is cheaper than one pass over all.
        for (int position : candidates) {
            const auto p = static_cast<std::size_t>(position);
            ownHits[p] = finder.find(m_ownText, m_ownStarts[p], m_ownStarts[p + 1]) >= 0;
        }
    }
    std::vector<char> descriptionHits(m_descriptionStarts.size() - 1, 0);
    markSlicesHolding(finder, m_descriptionText, m_descriptionStarts, descriptionHits);

    std::vector<int> found;
    found.reserve(candidates.size());
    for (int position : candidates) {
        const auto p = static_cast<std::size_t>(position);
        bool hit = ownHits[p];
        for (qsizetype i = m_itemStarts[p]; !hit && i < m_itemStarts[p + 1]; ++i)
            hit = descriptionHits[static_cast<std::size_t>(m_itemDescriptions[static_cast<std::size_t>(i)])];
        if (hit)
            found.push_back(position);
    }
    return found;
}

} // namespace merivo
