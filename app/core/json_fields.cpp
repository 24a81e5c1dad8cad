#include "json_fields.h"

#include "errors.h"
#include "json_value.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace merivo::json {

namespace {

QString typeName(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return QStringLiteral("bool");
    case QJsonValue::Double:
        return QStringLiteral("number");
    case QJsonValue::String:
        return QStringLiteral("string");
    case QJsonValue::Array:
        return QStringLiteral("array");
    case QJsonValue::Object:
        return QStringLiteral("object");
    default:
        return QStringLiteral("null");
    }
}

[[noreturn]] void wrongType(const char* key, const QJsonValue& value, const char* expected) {
    throw JsonTypeError(QStringLiteral("\"%1\" holds a %2 where a %3 is expected")
                            .arg(QString::fromLatin1(key), typeName(value), QString::fromLatin1(expected)));
}

bool isMissing(const QJsonValue& value) {
    return value.isUndefined() || value.isNull();
}

} // namespace

QString text(const QJsonObject& object, const char* key, const QString& fallback) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (isMissing(value))
        return fallback;
    if (!value.isString())
        wrongType(key, value, "string");
    return value.toString();
}

double number(const QJsonObject& object, const char* key, double fallback) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (isMissing(value))
        return fallback;
    if (!value.isDouble())
        wrongType(key, value, "number");
    const double result = value.toDouble();
    // A number too large for a double must not enter the working state: nothing could store it.
    if (!std::isfinite(result))
        wrongType(key, value, "finite number");
    return result;
}

QString currency(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() && value.toString() == QLatin1String("BAM") ? QStringLiteral("BAM") : QStringLiteral("EUR");
}

bool flag(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isBool() && value.toBool();
}

QJsonArray array(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (isMissing(value))
        return {};
    if (!value.isArray())
        wrongType(key, value, "array");
    return value.toArray();
}

QJsonObject object(const QJsonValue& value, const char* what) {
    if (!value.isObject())
        wrongType(what, value, "object");
    return value.toObject();
}

QString asText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
            return QString::number(static_cast<qint64>(number));
        return shortestDecimal(number);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return QStringLiteral("null");
    }
}

} // namespace merivo::json
