#pragma once

#include <QString>

namespace merivo {

// Stored values of the fixed vocabularies. They are stored in this form whatever the interface
// language and compared exactly; only their display is translated.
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

} // namespace merivo
