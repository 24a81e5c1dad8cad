#include "program_info.h"

namespace merivo {

QString programVersion() {
    // Given by the build from the project's version, so there is one place to raise it.
    return QStringLiteral(MERIVO_VERSION);
}

QString programNameAndVersion() {
    return QStringLiteral("Merivo ") + programVersion();
}

QString programLicence() {
    return QStringLiteral("GPL-3.0-or-later");
}

} // namespace merivo
