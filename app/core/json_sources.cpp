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

QJsonDocument parseDocumentWithQt(const QByteArray& text, QJsonParseError* error) {
    constexpr QByteArrayView byteOrderMark("\xEF\xBB\xBF");
    const qsizetype start = text.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;
    qsizetype at = text.indexOf(byteOrderMark, start);
    if (at < 0)
        return QJsonDocument::fromJson(text, error);
    QByteArray escaped;
    escaped.reserve(text.size() + 8);
    qsizetype copied = 0;
    for (; at >= 0; at = text.indexOf(byteOrderMark, at + byteOrderMark.size())) {
        // After an odd run of backslashes the first byte is what is escaped: a text both readers
        // refuse, so it stays as it is. Outside a string the bytes are refused either way.
        qsizetype backslashes = 0;
        while (at - backslashes > 0 && text[at - backslashes - 1] == '\\')
            ++backslashes;
        if (backslashes % 2 != 0)
            continue;
        escaped.append(text.constData() + copied, at - copied).append("\\uFEFF");
        copied = at + byteOrderMark.size();
    }
    escaped.append(text.constData() + copied, text.size() - copied);
    return QJsonDocument::fromJson(escaped, error);
}

QJsonValue parseValueWithQt(QByteArrayView text) {
    // Qt parses only arrays and objects as a whole text.
    QJsonParseError error;
    const QJsonDocument document = parseDocumentWithQt('[' + text.toByteArray() + ']', &error);
    if (error.error != QJsonParseError::NoError)
        throw SyntaxError();
    return document.array().first();
}

} // namespace merivo::json
