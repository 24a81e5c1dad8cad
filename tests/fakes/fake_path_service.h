#pragma once

#include "platform/path_service.h"
#include "platform/service_error.h"

#include <optional>

namespace merivo::test {

// Names a documents folder the test chose (usually a temporary one), or fails as told.
class FakePathService final : public platform::PathService {
public:
    explicit FakePathService(QString documents = {})
        : m_documents(std::move(documents)) {}

    QString documentsFolder() override {
        ++calls;
        if (m_failure)
            throw platform::ServiceError(*m_failure);
        return m_documents;
    }

    void setDocumentsFolder(const QString& folder) { m_documents = folder; }
    void fail(const QString& description) { m_failure = description; }

    int calls = 0;

private:
    QString m_documents;
    std::optional<QString> m_failure;
};

} // namespace merivo::test
