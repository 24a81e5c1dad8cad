#pragma once

#include <QString>

namespace merivo::platform {

// Names the user's folders.
class PathService {
public:
    static constexpr const char* serviceName = "merivo.PathService";
    virtual ~PathService() = default;
    // The user's documents folder. Throws ServiceError when there is none.
    virtual QString documentsFolder() = 0;
};

} // namespace merivo::platform
