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

} // namespace

void wrongType(std::string_view key, Kind kind, const char* expected) {
    throw JsonTypeError(QStringLiteral("\"%1\" holds a %2 where a %3 is expected")
                            .arg(QLatin1StringView(key.data(), static_cast<qsizetype>(key.size())),
                                 QLatin1StringView(kindName(kind)), QLatin1StringView(expected)));
}

QString numberAsText(double number) {
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
        return QString::number(static_cast<qint64>(number));
    return shortestDecimal(number);
}

} // namespace merivo::json
