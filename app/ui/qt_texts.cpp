#include "qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <optional>

namespace merivo::ui {

void useQtTextsIn(AppLanguage language) {
    static std::optional<AppLanguage> shown;
    if (shown == language || !QCoreApplication::instance())
        return;
    shown = language;
    static QTranslator* translator = nullptr;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    if (language == AppLanguage::en)
        return; // Qt's texts are English already
    auto* loaded = new QTranslator(QCoreApplication::instance());
    // "qt_hr" names Qt's translations of every module. Debian's Slovenian one is an older file of
    // its own: a field's menu is translated, the dialogs' standard buttons are not.
    if (!loaded->load(QLocale(languageCode(language)), QStringLiteral("qt"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete loaded;
        return;
    }
    QCoreApplication::installTranslator(loaded);
    translator = loaded;
}

} // namespace merivo::ui
