#pragma once

#include "app_language.h"

#include <QString>
#include <QStringList>

namespace merivo {

// Stored values of the fixed vocabularies. They are stored in this form whatever the interface
// language and compared exactly; only their display is translated (formatting.h).
inline QString currencyEur() {
    return QStringLiteral("EUR");
}
inline QString currencyBam() {
    return QStringLiteral("BAM");
}
inline QString typeMaterial() {
    return QStringLiteral("Materijal");
}
inline QString typeLabor() {
    return QStringLiteral("Rad / ruke");
}
inline QString unitPiece() {
    return QStringLiteral("kom");
}
inline QString unitSquareMetre() {
    return QStringLiteral("m2");
}
inline QString unitCubicMetre() {
    return QStringLiteral("m3");
}

// The units the unit drop-downs list, in their order. Any other unit is typed by hand after the
// drop-downs' last choice, otherUnitChoice().
inline QStringList listedUnits() {
    return {unitPiece(), unitSquareMetre(), unitCubicMetre()};
}
inline bool isListedUnit(const QString& unit) {
    return unit == unitPiece() || unit == unitSquareMetre() || unit == unitCubicMetre();
}
// The drop-downs' value for "another unit": it opens the field for a typed unit and is never stored.
inline QString otherUnitChoice() {
    return QStringLiteral("other");
}

// Only the Croatian interface offers a currency for an item or a price list entry (euro or
// convertible marks); in every other language they are entered in euro.
inline bool itemCurrencyChoosable(AppLanguage language) {
    return language == AppLanguage::hr;
}
// The currency an editor starts with for an entry stored in `stored`.
inline QString itemCurrencyToEdit(const QString& stored, AppLanguage language) {
    return itemCurrencyChoosable(language) && stored == currencyBam() ? currencyBam() : currencyEur();
}

} // namespace merivo
