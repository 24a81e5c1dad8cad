#include "json_sources.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace merivo::json {

Kind ParsedValue::kind() const {
    switch (m_value.type()) {
    case QJsonValue::Bool:
        return Kind::boolean;
    case QJsonValue::Double:
        return Kind::number;
    case QJsonValue::String:
        return Kind::string;
    case QJsonValue::Array:
        return Kind::array;
    case QJsonValue::Object:
        return Kind::object;
    default:
        return Kind::null;
    }
}

QString ParsedValue::compactText() const {
    const QJsonDocument document =
        m_value.isArray() ? QJsonDocument(m_value.toArray()) : QJsonDocument(m_value.toObject());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

QString StreamedValue::compactText() {
    // Rare (a photo path that is an array or object): Qt writes the value, so the text is the one
    // a parsed document gives.
    const Reader::Mark start = m_reader.mark();
    m_reader.skipValue();
    return ParsedValue(parseValueWithQt(m_reader.textSince(start))).compactText();
}

QJsonValue parseValueWithQt(QByteArrayView text) {
    // Qt parses only arrays and objects as a whole text.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + text.toByteArray() + ']', &error);
    if (error.error != QJsonParseError::NoError)
        throw SyntaxError();
    return document.array().first();
}

} // namespace merivo::json
