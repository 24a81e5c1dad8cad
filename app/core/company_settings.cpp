#include "company_settings.h"

#include "json_fields.h"

namespace merivo {

JsonObject CompanySettings::toJson() const {
    return {{"name", name},         {"address", address},   {"oib", oib},
            {"phone", phone},       {"email", email},       {"note", note},
            {"logoPath", logoPath}, {"logoData", logoData}, {"language", languageCode(language)}};
}

CompanySettings CompanySettings::fromJson(const QJsonObject& object) {
    CompanySettings settings;
    settings.name = json::text(object, "name");
    settings.address = json::text(object, "address");
    settings.oib = json::text(object, "oib");
    settings.phone = json::text(object, "phone");
    settings.email = json::text(object, "email");
    settings.note = json::text(object, "note");
    settings.logoPath = json::text(object, "logoPath");
    settings.logoData = json::text(object, "logoData");
    const QJsonValue language = object.value(QLatin1String("language"));
    settings.language = language.isString() ? languageFromCode(language.toString()) : AppLanguage::hr;
    return settings;
}

} // namespace merivo
