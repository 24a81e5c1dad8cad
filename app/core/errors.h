#pragma once

#include <QString>

#include <stdexcept>

namespace merivo {

// A failure raised by the program itself. Screens catch it once, at the user's action, and show
// "<catalogue text>: <description()>".
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message) {}
    QString message() const { return m_message; }
    QString description() const { return QStringLiteral("Exception: ") + m_message; }

private:
    QString m_message;
};

// A stored or handed-in JSON value of the wrong type: no record is produced from it.
class JsonTypeError : public Error {
public:
    using Error::Error;
};

} // namespace merivo
