#pragma once

#include <QString>

#include <array>

namespace merivo {

// The five interface languages, in the order of the settings screen's drop-down.
enum class AppLanguage { hr, en, de, it, sl };

inline constexpr std::array<AppLanguage, 5> allAppLanguages{AppLanguage::hr, AppLanguage::en, AppLanguage::de,
                                                            AppLanguage::it, AppLanguage::sl};

// Stored code of a language: the member's name ("hr", "en" ...).
QString languageCode(AppLanguage language);

// The first language whose code equals `code`; Croatian when none does.
AppLanguage languageFromCode(const QString& code);

inline int languageIndex(AppLanguage language) {
    return static_cast<int>(language);
}

// The language every catalogue text of the running program is looked up in. It is written
// when stored settings are loaded and when the user picks a language; read by every lookup.
extern AppLanguage currentAppLanguage;

} // namespace merivo
