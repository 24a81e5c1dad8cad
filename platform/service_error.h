#pragma once

#include <QString>

#include <stdexcept>

namespace merivo::platform {

// A failure of a platform service (a dialog, a saver, the printer ...), with a description the
// user can read. Screens show it after their own catalogue text.
class ServiceError : public std::runtime_error {
public:
    explicit ServiceError(const QString& description)
        : std::runtime_error(description.toStdString())
        , m_description(description) {}
    QString description() const { return m_description; }

private:
    QString m_description;
};

} // namespace merivo::platform
