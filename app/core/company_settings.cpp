/*
 * Describes the stored form of the company settings once, as a list pairing each key with its read
 * and write rule. Writing, copying and both ways of reading hand that same list to the shared
 * record functions, so a new member needs a line in it to be stored and read back.
 */
#include "company_settings.h"

#include "json_fields.h"
#include "json_records.h"
#include "record_copies.h"

namespace merivo {

namespace {

// The stored fields, in the order they are stored and checked.
const auto fields = [](auto& field) {
    field("name", json::text(&CompanySettings::name));
    field("address", json::text(&CompanySettings::address));
    field("oib", json::text(&CompanySettings::oib));
    field("phone", json::text(&CompanySettings::phone));
    field("email", json::text(&CompanySettings::email));
    field("note", json::text(&CompanySettings::note));
    field("logoPath", json::text(&CompanySettings::logoPath));
    field("logoData", json::text(&CompanySettings::logoData));
    // A code that is no language, or no text at all, gives Croatian. Never fails.
    field("language", json::rule(
                          [](auto& value, std::string_view, CompanySettings& settings) {
                              // The kind is tested before the text is taken, so a stored 5 gives
                              // Croatian instead of an error, and "sl" gives Slovenian.
                              settings.language = value.kind() == json::Kind::string ? languageFromCode(value.string())
                                                                                     : AppLanguage::hr;
                          },
                          [](const CompanySettings& settings) { return JsonValue(languageCode(settings.language)); }));
    // Only a JSON true turns this on; 1 or "true" reads as off without raising an error, unlike a
    // number in a text field.
    field("showUnitPrices", json::flag(&CompanySettings::showUnitPrices));
};

} // namespace

JsonObject CompanySettings::toJson() const {
    return json::writeRecord(*this, fields);
}

CompanySettings copyOf(const CompanySettings& settings) {
    return json::copyRecord(settings, fields);
}

CompanySettings CompanySettings::fromJson(const QJsonObject& object) {
    return json::readRecord<CompanySettings>(object, fields);
}

CompanySettings CompanySettings::fromJson(json::Reader& reader) {
    return json::readRecord<CompanySettings>(reader, fields);
}

} // namespace merivo
