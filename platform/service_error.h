#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace merivo::platform {

// A failure of a platform service (a dialog, a saver, the printer ...). Screens show it after
// their own catalogue text. A service names its failure by a key of the application's text
// catalogue (with the values for its %1, %2 ...), so the user reads it in the interface language;
// `description()` is the English text for logs and for failures that have no key (a message of
// the operating system).
class ServiceError : public std::runtime_error {
public:
    explicit ServiceError(const QString& description)
        : std::runtime_error(description.toStdString())
        , m_description(description) {}
    ServiceError(const char* textKey, const QString& description, QStringList arguments = {})
        : std::runtime_error(description.toStdString())
        , m_description(description)
        , m_textKey(QLatin1String(textKey))
        , m_arguments(std::move(arguments)) {}
    QString description() const { return m_description; }
    // Empty when the failure has no catalogue text.
    QString textKey() const { return m_textKey; }
    QStringList arguments() const { return m_arguments; }

private:
    QString m_description;
    QString m_textKey;
    QStringList m_arguments;
};

// A failure found on a worker thread, carried back to the service's own thread and thrown there.
struct ServiceFailure {
    ServiceFailure() = default;
    ServiceFailure(const char* key, QString text, QStringList values = {})
        : textKey(key)
        , description(std::move(text))
        , arguments(std::move(values)) {}

    const char* textKey = nullptr;
    QString description; // empty: no failure
    QStringList arguments;

    bool failed() const { return !description.isEmpty(); }
    ServiceError error() const {
        return textKey ? ServiceError(textKey, description, arguments) : ServiceError(description);
    }
};

} // namespace merivo::platform
