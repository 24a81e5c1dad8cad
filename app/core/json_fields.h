#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace merivo::json {

// Readers of one field of a stored record. A missing key and null give the default; a value of
// another JSON type raises JsonTypeError.
QString text(const QJsonObject& object, const char* key, const QString& fallback = {});
double number(const QJsonObject& object, const char* key, double fallback);

// "BAM" only for exactly "BAM"; everything else, of any type, is the default "EUR". Never fails.
QString currency(const QJsonObject& object, const char* key);

// On only for the JSON literal true. Never fails.
bool flag(const QJsonObject& object, const char* key);

// An array field: missing or null give an empty array; anything else but an array fails.
QJsonArray array(const QJsonObject& object, const char* key);

// An element of an array that must be an object.
QJsonObject object(const QJsonValue& value, const char* what);

// Any JSON value as text: strings as they are, other values in their textual form.
QString asText(const QJsonValue& value);

} // namespace merivo::json
