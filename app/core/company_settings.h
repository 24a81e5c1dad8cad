#pragma once

#include "app_language.h"
#include "json_value.h"
#include "price_item.h"

#include <QJsonObject>
#include <QString>

namespace merivo {

namespace json {
class Reader;
}

// The user's company data and preferences. The company texts are stored and edited but printed
// nowhere; the logo travels as Base64 of the image file's bytes.
struct CompanySettings {
    QString name;
    QString address;
    QString oib;
    QString phone;
    QString email;
    QString note;
    QString logoPath; // read only when logoData is empty
    QString logoData; // standard Base64 with padding; empty means no logo
    AppLanguage language = AppLanguage::hr;
    // The document's items table has a unit-price column (between the unit and the type).
    bool showUnitPrices = false;

    JsonObject toJson() const;
    static CompanySettings fromJson(const QJsonObject& object);
    // Straight from the text being read, for reading the stored state fast (json_records.h).
    static CompanySettings fromJson(json::Reader& reader);
};

// What the settings screen hands back when the user saves.
struct SettingsResult {
    CompanySettings settings;
    PriceList prices;
};

} // namespace merivo
