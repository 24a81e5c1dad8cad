#pragma once

#include "json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace merivo::json {

// The two places a stored record is read from. Both offer the same calls, so the rules of every
// field (json_fields.h) are written once and serve both:
//   kind()                      the kind of the value;
//   string(), number(), boolean() the value, once its kind is known;
//   elements(each)              calls each(element) for every element of an array;
//   record<Record>()            reads an object as a Record;
//   compactText()               an array or object as Qt's compact JSON text.

// A value of a document Qt has already parsed.
class ParsedValue {
public:
    explicit ParsedValue(QJsonValue value)
        : m_value(std::move(value)) {}

    Kind kind() const;
    QString string() const { return m_value.toString(); }
    double number() const { return m_value.toDouble(); }
    bool boolean() const { return m_value.toBool(); }
    template <typename Each> void elements(Each&& each) const {
        const QJsonArray array = m_value.toArray();
        for (const QJsonValue& element : array) {
            ParsedValue value(element);
            each(value);
        }
    }
    template <typename Record> Record record() const { return Record::fromJson(m_value.toObject()); }
    QString compactText() const;

private:
    QJsonValue m_value;
};

// The next value of a text being read. Each call reads the value; kind() only looks at it.
class StreamedValue {
public:
    explicit StreamedValue(Reader& reader)
        : m_reader(reader) {}

    Kind kind() { return m_reader.peek(); }
    QString string() { return m_reader.readString(); }
    double number() { return m_reader.readNumber(); }
    bool boolean() { return m_reader.readBool(); }
    template <typename Each> void elements(Each&& each) {
        m_reader.readArray([this, &each] { each(*this); });
    }
    template <typename Record> Record record() { return Record::fromJson(m_reader); }
    QString compactText();

private:
    Reader& m_reader;
};

// A stored text parsed by Qt, every character of its strings kept. Qt decodes a string through
// QString::fromUtf8, which takes a U+FEFF at the string's start for a byte order mark and drops it,
// so a name, a note or a key that starts with one would lose it (and two keys could become one).
// Each such character is handed to Qt escaped (\uFEFF), which it keeps; a byte order mark before
// the whole text is left for Qt to skip. What Qt refuses, it refuses as before.
QJsonDocument parseDocumentWithQt(const QByteArray& text, QJsonParseError* error);

// One value's text, parsed by Qt on its own (as parseDocumentWithQt does): for the rare values whose
// Qt form is wanted. Raises SyntaxError if Qt refuses it.
QJsonValue parseValueWithQt(QByteArrayView text);

} // namespace merivo::json
