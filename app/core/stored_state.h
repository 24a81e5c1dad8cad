#pragma once

#include "company_settings.h"
#include "offer.h"
#include "price_item.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace merivo {

// The three keys under which the whole state is stored, each holding one JSON text.
inline QString offersKey() {
    return QStringLiteral("merivo_offers");
}
inline QString settingsKey() {
    return QStringLiteral("merivo_settings");
}
inline QString pricesKey() {
    return QStringLiteral("merivo_prices");
}

// A stored text that could not be read: it is kept aside, verbatim, instead of being lost.
struct UnreadableEntry {
    QString key;
    QString text;
    QString reason;
};

// The three stored texts, as read (nothing for a key that was never written).
struct StoredTexts {
    std::optional<QString> offers;
    std::optional<QString> settings;
    std::optional<QString> prices;
};

struct DecodedState {
    OfferList offers;
    std::optional<CompanySettings> settings; // nothing when none could be read
    PriceList prices;
    QList<UnreadableEntry> unreadable;
};

// Reads the stored texts, keeping everything that can be read. A value that is not JSON or not of
// the expected shape is set aside whole; within a readable array, each element that is not a valid
// record is set aside on its own and the others are kept in order.
DecodedState decodeStoredState(const StoredTexts& texts);

// One stored record's JSON text read as its record, by the same rules as an element of a stored
// array. Nothing when it is not one; then the text is added to `unreadable` with the reason.
std::optional<Offer> decodeStoredOffer(const QByteArray& text, QList<UnreadableEntry>& unreadable);
std::optional<PriceItem> decodeStoredPrice(const QByteArray& text, QList<UnreadableEntry>& unreadable);
std::optional<CompanySettings> decodeStoredSettings(const QByteArray& text, QList<UnreadableEntry>& unreadable);

// One record's stored JSON form: the same bytes it has as an element of its stored array.
QByteArray recordText(const Offer& offer);
QByteArray recordText(const PriceItem& entry);
QByteArray recordText(const CompanySettings& settings);

struct EncodedState {
    QByteArray offers;
    QByteArray settings;
    QByteArray prices;
};

EncodedState encodeState(const OfferList& offers, const CompanySettings& settings, const PriceList& prices);

} // namespace merivo
