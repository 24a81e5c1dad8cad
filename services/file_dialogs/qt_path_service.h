#pragma once

#include "platform/path_service.h"

namespace merivo::services {

// The user's folders as the desktop names them.
class QtPathService final : public platform::PathService {
public:
    QString documentsFolder() override;
};

} // namespace merivo::services
