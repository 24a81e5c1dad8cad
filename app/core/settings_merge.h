#pragma once

#include <QByteArray>

#include <optional>

namespace merivo {

// The company settings to store when others may have stored theirs since this program last read
// them (a shared server): each field this program changed since `base` takes its value from
// `mine`, every other field keeps the stored one, so the last save wins per field and a
// colleague's change of another field survives. All three are stored settings texts; the answer
// is one too, in the record's own form. A stored text that cannot be read gives `mine`.
QByteArray settingsOverStored(const std::optional<QByteArray>& base, const QByteArray& mine, const QByteArray& stored);

} // namespace merivo
