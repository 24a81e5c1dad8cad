/*
 * Looks up the documents folder and turns a missing one into an exception.
 */
#include "qt_path_service.h"

#include "platform/service_error.h"

#include <QStandardPaths>

namespace merivo::services {

QString QtPathService::documentsFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Callers therefore never receive an empty path.
    if (folder.isEmpty())
        throw platform::ServiceError("noDocumentsFolder", QStringLiteral("this system names no documents folder"));
    return folder;
}

} // namespace merivo::services
