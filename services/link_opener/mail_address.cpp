/*
 * Checks a recipient by its characters alone; whether the address exists is not asked.
 */
#include "mail_address.h"

namespace merivo::services {

bool isPlainMailAddress(const QString& address) {
    if (address.isEmpty() || address.startsWith(QLatin1Char('-')) || address.count(QLatin1Char('@')) != 1)
        return false;
    for (const QChar c : address) {
        if (c.isSpace() || c.category() == QChar::Other_Control || QStringLiteral(",;<>\"()[]\\?&=%").contains(c))
            return false;
    }
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // Text is needed on both sides: "@b" has at = 0 and "a@" has at = size - 1, so both fail.
    return at > 0 && at < address.size() - 1;
}

} // namespace merivo::services
