/*
 * Turns an offer into its stored JSON record and back. One table, `fields`, names each stored key
 * with the member it belongs to, and writing, both ways of reading and copying all run through it.
 * A new member therefore needs a line in the table, or it is neither stored nor read.
 */
#include "offer.h"

#include "json_fields.h"
#include "json_records.h"

namespace merivo {

namespace {

// The stored fields, in the order they are stored and checked.
const auto fields = [](auto& field) {
    // JsonMember keeps its key as a bare pointer, so the names are literals, which live as long as
    // the program.
    field("number", json::text(&Offer::number));
    field("date", json::text(&Offer::date));
    field("time", json::text(&Offer::time));
    field("place", json::text(&Offer::place));
    field("type", json::text(&Offer::type));
    field("client", json::text(&Offer::client));
    field("clientOib", json::text(&Offer::clientOib));
    field("clientAddress", json::text(&Offer::clientAddress));
    field("clientPhone", json::text(&Offer::clientPhone));
    field("clientEmail", json::text(&Offer::clientEmail));
    field("object", json::text(&Offer::object));
    field("note", json::text(&Offer::note));
    field("discountPercent", json::number(&Offer::discountPercent));
    field("currency", json::currency(&Offer::currency));
    field("vatEnabled", json::flag(&Offer::vatEnabled));
    field("vatPercent", json::number(&Offer::vatPercent));
    field("items", json::records(&Offer::items));
    field("previousWorks", json::texts(&Offer::previousWorks));
    // A code that is no status, or no text at all, gives a draft. Never fails.
    field("status", json::rule(
                        [](auto& value, std::string_view, Offer& offer) {
                            // The kind is tested first, so string() is called only on a text.
                            offer.status = value.kind() == json::Kind::string ? statusFromCode(value.string())
                                                                              : OfferStatus::draft;
                        },
                        [](const Offer& offer) { return JsonValue(statusCode(offer.status)); }));
};

} // namespace

JsonObject Offer::toJson() const {
    return json::writeRecord(*this, fields);
}

Offer Offer::fromJson(const QJsonObject& object) {
    return json::readRecord<Offer>(object, fields);
}

Offer Offer::fromJson(json::Reader& reader) {
    return json::readRecord<Offer>(reader, fields);
}

// Copies by way of the table, so a member without a line there would not reach the offer
// duplicateOffer makes.
Offer Offer::copy() const {
    return json::copyRecord(*this, fields);
}

} // namespace merivo
