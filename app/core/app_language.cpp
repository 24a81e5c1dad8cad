/*
 * Maps each interface language to its stored code and back, and holds the program-wide current
 * language, which is Croatian until something assigns it.
 */
#include "app_language.h"

namespace merivo {

AppLanguage currentAppLanguage = AppLanguage::hr;

QString languageCode(AppLanguage language) {
    switch (language) {
    case AppLanguage::hr:
        return QStringLiteral("hr");
    case AppLanguage::en:
        return QStringLiteral("en");
    case AppLanguage::de:
        return QStringLiteral("de");
    case AppLanguage::it:
        return QStringLiteral("it");
    case AppLanguage::sl:
        return QStringLiteral("sl");
    }
    return QStringLiteral("hr");
}

AppLanguage languageFromCode(const QString& code) {
    for (AppLanguage language : allAppLanguages) {
        // The comparison is exact, so "de" gives German while "DE" or "de-AT" falls through to
        // Croatian.
        if (languageCode(language) == code)
            return language;
    }
    return AppLanguage::hr;
}

} // namespace merivo
