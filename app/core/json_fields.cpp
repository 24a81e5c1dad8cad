/*
 * Words the error for a stored value of the wrong JSON type, and gives numbers their text form
 * where a field accepts other types as text.
 */
#include "json_fields.h"

#include "errors.h"
#include "json_value.h"

namespace merivo::json {

namespace {

const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::boolean:
        return "bool";
    case Kind::number:
        return "number";
    case Kind::string:
        return "string";
    case Kind::array:
        return "array";
    case Kind::object:
        return "object";
    case Kind::null:
        break;
    }
    return "null";
}

// "a string", "an array": the error line reads as an English sentence whatever the kind.
QString withArticle(QLatin1StringView noun) {
    const bool vowel = !noun.isEmpty() && QLatin1StringView("aeiou").contains(noun.front());
    return (vowel ? QLatin1StringView("an ") : QLatin1StringView("a ")) + noun;
}

} // namespace

void wrongType(std::string_view key, Kind kind, const char* expected) {
    // A number under "name" reads: "name" holds a number where a string is expected. One call
    // fills all three places, so a key that itself contains "%2" stays as it is.
    throw JsonTypeError(QStringLiteral("\"%1\" holds %2 where %3 is expected")
                            .arg(QLatin1StringView(key.data(), static_cast<qsizetype>(key.size())),
                                 withArticle(QLatin1StringView(kindName(kind))),
                                 withArticle(QLatin1StringView(expected))));
}

QString numberAsText(double number) {
    // Below 1e15 a whole double converts to qint64 exactly: 3.0 gives "3" and -0.0 gives "0". 2.5
    // takes the shortest form.
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
        return QString::number(static_cast<qint64>(number));
    return shortestDecimal(number);
}

} // namespace merivo::json
