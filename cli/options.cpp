/*
 * Turns the words after a command into a map of option values and picks the language of the
 * documents' texts; bad input leaves either function as an InputError.
 */
#include "options.h"

namespace merivo::cli {

QMap<QString, QString> readOptions(const QStringList& arguments, const QStringList& names, const QStringList& flags) {
    QMap<QString, QString> options;
    // Index 0 holds the command word, so reading starts at 1. A repeated option keeps its last
    // value, since insert replaces the earlier one.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString name = arguments.at(i);
        if (flags.contains(name)) {
            options.insert(name, QString());
            continue;
        }
        QString value;
        bool hasValue = false;
        // Splits at the first equals sign: --output=a=b.pdf gives --output the value a=b.pdf,
        // while --output= gives an empty value, which is refused below.
        if (const qsizetype equals = name.indexOf(QLatin1Char('='));
            name.startsWith(QLatin1String("--")) && equals > 0) {
            value = name.mid(equals + 1);
            name.truncate(equals);
            hasValue = true;
        } else if (i + 1 < arguments.size()) {
            value = arguments.at(++i);
            hasValue = true;
        }
        if (!names.contains(name))
            throw InputError{QStringLiteral("unknown option '%1' (see merivo --help)").arg(name)};
        if (!hasValue || value.isEmpty())
            throw InputError{QStringLiteral("option %1 needs a value").arg(name)};
        options.insert(name, value);
    }
    return options;
}

AppLanguage documentLanguage(const QString& code, const std::optional<CompanySettings>& settings) {
    if (code.isEmpty())
        return settings ? settings->language : AppLanguage::hr;
    for (AppLanguage language : allAppLanguages) {
        if (languageCode(language) == code)
            return language;
    }
    throw InputError{QStringLiteral("unknown language '%1': use hr, en, de, it or sl").arg(code)};
}

} // namespace merivo::cli
