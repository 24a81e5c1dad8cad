/*
 * Searches a JSON value depth first and gives the path of the first text or key that holds U+0000,
 * each array or object level adding its own step to the path.
 */
#include "nul_text.h"

#include <QJsonArray>
#include <QJsonObject>

namespace merivo {

namespace {

bool holdsNul(const QString& text) {
    return text.contains(QChar(u'\0'));
}

// A bare string at the root gives an empty path, which still counts as found.
std::optional<QString> fieldWithNul(const QJsonValue& value, const QString& path) {
    if (value.isString())
        return holdsNul(value.toString()) ? std::optional<QString>(path) : std::nullopt;
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (auto found = fieldWithNul(array.at(i), path + QStringLiteral("[%1]").arg(i)))
                return found;
        }
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString field = path.isEmpty() ? it.key() : path + QLatin1Char('.') + it.key();
            // The key is tested before its value, and the path returned then contains the NUL
            // itself.
            if (holdsNul(it.key()))
                return field;
            if (auto found = fieldWithNul(it.value(), field))
                return found;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> fieldWithNul(const QJsonValue& value) {
    return fieldWithNul(value, QString());
}

} // namespace merivo
